/*
 * Compiles and links shader pairs and files each finished program under its vertex file's name,
 * where shader finds it. A program enters the map only after linking, so a failed registration
 * leaves an earlier one in place.
 */
#include "engine/render/ShaderPool.h"

#include <QFile>
#include <QOpenGLShaderProgram>

namespace {

void reportMissing(const QString &file)
{
    // Only logs; the compile step that follows decides whether registration fails.
    if (!QFile::exists(file))
        qWarning("ShaderPool::registerShaderFromFile: %s not found", qPrintable(file));
}

} // namespace

ShaderPool::Programs &ShaderPool::programs()
{
    static Programs *pool = new Programs;
    return *pool;
}

void ShaderPool::registerShaderFromFile(const QString &vertexFile, const QString &fragmentFile)
{
    reportMissing(vertexFile);
    // Without a fragment file the program has a vertex stage only.
    if (!fragmentFile.isEmpty())
        reportMissing(fragmentFile);

    QOpenGLShaderProgram *program = new QOpenGLShaderProgram();
    if (!program->addShaderFromSourceFile(QOpenGLShader::Vertex, vertexFile)) {
        qWarning("ShaderPool::registerShaderFromFile: addShaderFromSourceFile failed: %s", qPrintable(program->log()));
        qWarning("ShaderPool::registerShaderFromFile: %s", qPrintable(program->log()));
        delete program;
        return;
    }
    if (!fragmentFile.isEmpty() && !program->addShaderFromSourceFile(QOpenGLShader::Fragment, fragmentFile)) {
        qWarning("ShaderPool::registerShaderFromFile: addShaderFromSourceFile failed %s", qPrintable(program->log()));
        qWarning("ShaderPool::registerShaderFromFile: %s", qPrintable(program->log()));
        delete program;
        return;
    }
    if (!program->link()) {
        qWarning("ShaderPool::registerShaderFromFile: %s", qPrintable(program->log()));
        delete program;
        return;
    }
    Programs &pool = programs();
    // Pointers from shader may still be in use, so the old program is set aside, not deleted. A
    // null entry left by a lookup is simply overwritten.
    if (QOpenGLShaderProgram *earlier = pool.byName.value(vertexFile))
        pool.replaced.append(earlier);
    pool.byName.insert(vertexFile, program);
}

QOpenGLShaderProgram *ShaderPool::shader(const QString &vertexFile)
{
    QMap<QString, QOpenGLShaderProgram *> &byName = programs().byName;
    auto found = byName.find(vertexFile);
    // A miss stores null, which a later registration under the same name replaces; callers that
    // got null have to ask again.
    if (found == byName.end())
        found = byName.insert(vertexFile, nullptr);
    return found.value();
}
