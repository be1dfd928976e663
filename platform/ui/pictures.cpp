/*
 * Hands out bitmaps by number through an installed source and remembers the results. Installing
 * another source empties the cache, so pictures of the old one are not served again.
 */
#include "platform/ui/pictures.h"

#include <map>

namespace platform {

namespace {
PictureSource& Source() {
    static PictureSource source;
    return source;
}
std::map<int, QImage>& Cache() {
    static std::map<int, QImage> cache;
    return cache;
}
}  // namespace

void SetPictureSource(PictureSource source) {
    Source() = std::move(source);
    Cache().clear();
}

QImage Picture(int bitmapId) {
    if (!Source()) return {};
    auto found = Cache().find(bitmapId);
    if (found != Cache().end()) return found->second;
    QImage image = Source()(bitmapId);
    // Null images are remembered too.
    Cache().emplace(bitmapId, image);
    return image;
}

}  // namespace platform
