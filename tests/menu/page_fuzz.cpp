// Menu pages built from arbitrary PSD bytes, with their input routing.
#include "FakeClock.h"
#include "RecordingDevice.h"

#include "engine/render/TexturePool.h"
#include "menu/MenuPage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The fuzzer calls this function many times in one process. Directory, device and clock are
    // static so that they are set up once and outlive each page.
    static QTemporaryDir dir;
    static RecordingDevice device;
    static FakeClock clock(1.0f);
    static const bool ready = [] {
        QDir().mkpath(dir.path() + "/data/menus");
        QDir::setCurrent(dir.path());
        QFile ini("data/menus/menu.ini");
        // The names match those in the seed pages, so the inputs grown from them reach the default
        // field, the tab order and the row heights.
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[a_page]\ndefault=lineedit_a\ntabindices=lineedit_a,button_b\nlineedit_a_max_length=9\n"
                      "combobox_c_table_row_height=20\ntable_t_row_height=20\n");
        return true;
    }();
    (void)ready;
    QFile file("data/menus/page.psd");
    // Truncating removes the tail of a longer earlier input, which would otherwise be read as part
    // of this one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    {
        // The inner block destroys the page first, so that its textures are already queued when
        // deletePendingTextures runs.
        MenuPage page;
        page.setKey("a_page");
        page.setFileName("data/menus/page.psd");
        page.load();
        for (int i = 0; i < 3; ++i) {
            page.mouseMoved(20 + i * 40, 20 + i * 30);
            page.mousePressed(20 + i * 40, 20 + i * 30);
            page.mouseReleased();
            page.keyPressed(Qt::Key_Tab, "\t");
            page.keyPressed(Qt::Key_A, "a");
        }
    }
    TexturePool::instance()->deletePendingTextures();
    return 0;
}
