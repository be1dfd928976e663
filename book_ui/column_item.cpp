/*
 * Fills a column from the constructor's arguments, keeping width, alignment and colour as given
 * and shortening only the text.
 */
#include "book_ui/column_item.h"

#include "platform/text_codec.h"

namespace book_ui {

ColumnItem::ColumnItem(const std::string& text_, int16_t width_, uint8_t alignment_,
                       appearance::ColorValue color_)
    : text(platform::FirstCharacters(text_, MaxTextLength)), width(width_), alignment(alignment_), color(color_) {}

}  // namespace book_ui
