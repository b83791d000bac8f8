#pragma once

class QString;

// Binds an image file as a 2D RGBA texture with linear filtering and no
// mipmaps, rows as the file stores them from the top. Needs a current GL context.
namespace ImageTexture {

// 0 when the file cannot be read.
unsigned bind(const QString &path);

} // namespace ImageTexture
