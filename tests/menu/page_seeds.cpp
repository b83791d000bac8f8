// Writes the seed pages of page_fuzz into the directory argv[1].
#include "MenuFiles.h"

#include <QDir>
#include <QFile>

// Returns 2 for a wrong number of arguments and 1 when a file can't be written.
int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    QDir().mkpath(argv[1]);
    // The pages go from no layers at all to the parts of tables, combo boxes and sliders. The
    // names are those the fuzz target's menu.ini has settings for.
    const std::vector<std::vector<LayerSpec>> pages = {
        {},
        {{"button_b_inactive", 10, 10, 60, 40}, {"button_b_active", 10, 10, 60, 40}, {"lineedit_a", 10, 50, 90, 70}},
        {{"table_t_main", 0, 0, 80, 60}, {"table_t_scroll_up", 90, 0, 100, 10}, {"table_t_scrollbar", 90, 10, 100, 50},
         {"table_t_scroll_slider", 90, 10, 100, 20}},
        {{"combobox_c_table_gradient", 0, 0, 80, 60}, {"combobox_c_button_active", 90, 0, 100, 10},
         {"combobox_c_label", 0, 70, 80, 90}, {"slider_s_bar", 0, 95, 80, 99}, {"slider_s", 10, 92, 20, 100}},
    };
    int n = 0;
    for (const auto &layers : pages) {
        QFile file(QString("%1/page%2.psd").arg(argv[1]).arg(n++));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        // A canvas of 128 by 100 holds the layers above, which reach to 100 both ways.
        const std::vector<uint8_t> bytes = encodePage(layers, 128, 100);
        file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
    }
    return 0;
}
