/*
 * Gives menu tests a private working directory, so that relative paths such as
 * "data/menus/menu.ini" resolve to files the test wrote itself. Pages go from layer specs through
 * encodePage() to PSD bytes, and writeBytes() puts these on disk. The current directory is
 * process-wide state, so it stays switched for as long as the object lives.
 */
#include "MenuFiles.h"

#include "tools/imagewriter/PsdWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

MenuDirectory::MenuDirectory()
    : m_previous(QDir::currentPath())
{
    EXPECT_TRUE(m_dir.isValid());
    QDir().mkpath(m_dir.path() + "/data/menus");
    QDir::setCurrent(m_dir.path());
}

MenuDirectory::~MenuDirectory()
{
    // Members are destroyed after this body, so the process has left the temporary directory
    // before QTemporaryDir tries to remove it.
    QDir::setCurrent(m_previous);
}

void MenuDirectory::writeIni(const QString &text) const
{
    QFile file(m_dir.path() + "/data/menus/menu.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

void MenuDirectory::writeBytes(const QString &relativePath, const std::vector<uint8_t> &bytes) const
{
    const QString path = m_dir.path() + "/" + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()));
}

void MenuDirectory::writePage(const QString &relativePath, const std::vector<LayerSpec> &layers, int width,
                              int height) const
{
    writeBytes(relativePath, encodePage(layers, width, height));
}

std::vector<uint8_t> encodePage(const std::vector<LayerSpec> &layers, int width, int height)
{
    PsdWriter writer(width, height);
    for (const LayerSpec &spec : layers) {
        PsdWriter::Layer layer;
        layer.name = spec.name;
        layer.left = spec.left;
        layer.top = spec.top;
        layer.right = spec.right;
        layer.bottom = spec.bottom;
        layer.opacity = spec.opacity;
        if (spec.pixels.empty())
            layer.pixels.assign(size_t(spec.right - spec.left) * size_t(spec.bottom - spec.top), spec.color);
        else
            layer.pixels = spec.pixels;
        writer.addLayer(layer);
    }
    std::vector<uint8_t> bytes;
    // ASSERT_TRUE needs a function returning void, so a failed encode is recorded here and the
    // bytes are returned regardless.
    EXPECT_TRUE(writer.encode(&bytes));
    return bytes;
}
