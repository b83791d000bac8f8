/*
 * Builds a menu page end to end for a test: the layers become a PSD, the settings an ini, and
 * MenuPage loads both by relative path from the fixture's directory.
 */
#include "PageFixture.h"

#include "engine/render/TexturePool.h"

PageFixture::PageFixture()
    : clock(100.0f)
{
}

PageFixture::~PageFixture()
{
    // The body runs before the members are destroyed, so the recording device still exists when
    // the pending textures go.
    TexturePool::instance()->deletePendingTextures();
}

std::unique_ptr<MenuPage> PageFixture::loadPage(const std::vector<LayerSpec> &layers, const QString &ini,
                                                const QString &key)
{
    // Hit tests and drawing need no more than this; a full-size merged image is slow to write.
    dir.writePage("data/menus/page.psd", layers, 960, 600);
    // Settings such as "x=1" become "[a_page]" followed by "x=1"; an empty text leaves just the
    // group line.
    dir.writeIni(ini.startsWith('[') ? ini : "[" + key + "]\n" + ini);
    auto page = std::make_unique<MenuPage>();
    page->setKey(key);
    page->setFileName("data/menus/page.psd");
    page->load();
    return page;
}

LayerSpec layerAt(const std::string &name, int left, int top, int width, int height)
{
    LayerSpec spec;
    spec.name = name;
    spec.left = left;
    spec.top = top;
    spec.right = left + width;
    spec.bottom = top + height;
    return spec;
}
