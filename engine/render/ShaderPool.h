#pragma once

#include <QList>
#include <QMap>
#include <QString>

class QOpenGLShaderProgram;

// Qt shader programs built from pairs of GLSL files, kept under the vertex
// file's name for the process' lifetime. The paths are relative to the working
// directory; the search directories do not apply. GUI thread only.
class ShaderPool
{
public:
    // Needs a current GL context. A program that fails is logged and not stored.
    static void registerShaderFromFile(const QString &vertexFile, const QString &fragmentFile);
    // Null when nothing is stored under the name; the name is then kept with null.
    static QOpenGLShaderProgram *shader(const QString &vertexFile);

private:
    struct Programs {
        QMap<QString, QOpenGLShaderProgram *> byName;
        // Replaced programs, which a caller may still hold.
        QList<QOpenGLShaderProgram *> replaced;
    };
    // Never destroyed: the programs outlive every caller, static destructors included.
    static Programs &programs();
};
