/*
 * Writes a small menu of plain coloured boxes, an ini file and three encoded pages, over whatever
 * menus a data directory holds. Callers give boxes in virtual pixels, which are scaled down before
 * encoding. The ini names its pages relative to the working directory, so they are found only from
 * the parent of a directory called data.
 */
#include "MenuPages.h"

#include "MenuFiles.h"

#include <QDir>
#include <QFile>

namespace {

// A quarter of the virtual screen each way: a page fills the screen whatever its size.
constexpr int Scale = 4;

// In virtual pixels.
LayerSpec box(const std::string &name, int left, int top, int w, int h, uint32_t color)
{
    // Integer division: 200 to 600 becomes 50 to 150, and edges that are not multiples of 4 are
    // rounded towards zero.
    return LayerSpec{name, left / Scale, top / Scale, (left + w) / Scale, (top + h) / Scale, color};
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writePage(const QString &path, const std::vector<LayerSpec> &layers)
{
    const std::vector<uint8_t> bytes = encodePage(layers, 1920 / Scale, 1080 / Scale);
    return writeFile(path, QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
}

} // namespace

bool writeMenuPages(const QString &dataDirectory)
{
    // Removing a link leaves its target alone. Were the link kept, mkpath would accept it and the
    // pages below would be written into the linked source directory.
    const QString menus = dataDirectory + QStringLiteral("/menus");
    // The game's pages may be linked in as a whole directory.
    QFile::remove(menus);
    if (!QDir().mkpath(menus))
        return false;
    const char *ini = "[pages]\n"
                      "a_main=data/menus/main.psd\n"
                      "b_options=data/menus/options.psd\n"
                      "z_background=data/menus/background.psd\n"
                      "[a_main]\n"
                      "default=lineedit_nick\n"
                      "lineedit_nick_scale=0.14\n"
                      "lineedit_nick_field_width=20\n"
                      "lineedit_nick_max_length=20\n";
    // Stops at the first file that fails. Colours are alpha, red, green, blue: 0xFF0000FF is
    // opaque blue, while the all-zero boxes are fully transparent and give their layers just a
    // name and a rectangle.
    return writeFile(menus + QStringLiteral("/menu.ini"), ini)
        && writePage(menus + QStringLiteral("/background.psd"),
                     {box("background_main_gradient", 0, 0, 1920, 1080, 0xFF0000FFu),
                      box("background_main_active", 0, 0, 64, 64, 0x00000000u)})
        && writePage(menus + QStringLiteral("/main.psd"),
                     {box("x", 200, 200, 400, 300, 0xFFFF0000u), box("lineedit_nick", 200, 40, 600, 60, 0x00000000u)})
        && writePage(menus + QStringLiteral("/options.psd"), {box("x", 1200, 200, 400, 300, 0xFF00FF00u)});
}
