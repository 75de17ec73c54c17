/*
 * Builds the message for a changed window rectangle and supplies the default screen capture, an
 * empty image.
 */
#include "platform/window.h"

#include "platform/graphics/image.h"

namespace platform {

WindowMessage placeMessage(const Rect& before, const Rect& after)
{
    WindowMessage message;
    message.area = after;
    // Size wins: a move that also resizes is Resized.
    const bool resized = after.width() != before.width() || after.height() != before.height();
    message.kind = resized ? MessageKind::Resized : MessageKind::Moved;
    return message;
}

Image WindowSystem::captureScreen()
{
    return Image();
}

} // namespace platform
