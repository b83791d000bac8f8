#pragma once

// Menu test support, CMake target menu_support: a temporary working directory
// holding "data/menus/menu.ini" and page PSDs written by the project's writer.

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

struct LayerSpec {
    std::string name;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    uint32_t color = 0xFFFFFFFFu;
    int opacity = 255;
    // Row by row; empty for a layer of the one colour.
    std::vector<uint32_t> pixels = {};
};

// Makes a fresh temporary directory the working directory while it lives.
class MenuDirectory
{
public:
    MenuDirectory();
    ~MenuDirectory();
    MenuDirectory(const MenuDirectory &) = delete;
    MenuDirectory &operator=(const MenuDirectory &) = delete;

    QString path() const { return m_dir.path(); }
    // The working directory before this one, where the test's log lies.
    QString previousPath() const { return m_previous; }
    // Replaces "data/menus/menu.ini".
    void writeIni(const QString &text) const;
    // Writes a layered page of the layers at a path relative to the
    // directory (for example "data/menus/main.psd").
    void writePage(const QString &relativePath, const std::vector<LayerSpec> &layers, int width = 1920,
                   int height = 1080) const;
    void writeBytes(const QString &relativePath, const std::vector<uint8_t> &bytes) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The bytes of such a page.
std::vector<uint8_t> encodePage(const std::vector<LayerSpec> &layers, int width = 1920, int height = 1080);
