/*
 * Fetches bitmaps from the installed source and caches them by number until the source is
 * replaced.
 */
#include "platform/ui/pictures.h"

#include "platform/ui/window_services.h"

namespace platform {

void SetPictureSource(PictureSource source) {
    Services().pictureSource = std::move(source);
    Services().pictureCache.clear();
}

QImage Picture(int bitmapId) {
    if (!Services().pictureSource) return {};
    auto found = Services().pictureCache.find(bitmapId);
    if (found != Services().pictureCache.end()) return found->second;
    QImage image = Services().pictureSource(bitmapId);
    // A null image is cached too, so a bitmap the source lacks is asked for once.
    Services().pictureCache.emplace(bitmapId, image);
    return image;
}

}  // namespace platform
