// Qt shader programs registered from file pairs, with the window's context current.
#include "FilterTest.h"
#include "tests/common/MessageCapture.h"

#include "engine/render/ShaderPool.h"

#include <QDir>
#include <QFile>
#include <QOpenGLShaderProgram>
#include <QTemporaryDir>

namespace {

class ShaderPoolTest : public FilterTest
{
protected:
    // Returns the full path, which serves both to load the file and as its key in the pool. The
    // file is closed when the function ends, so the text is on disk before a caller uses the path.
    QString write(const QString &name, const char *text)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    // A fresh directory per test. The pool is reached through static functions and is shared by
    // the tests, so unique paths keep their entries apart.
    QTemporaryDir dir;
};

// Both sources declare the same varying, as linking needs. A case below swaps in a broken source
// for one of them and leaves the other valid.
const char *const Vertex = "#version 120\nvarying vec2 uv;\n"
                           "void main() { uv = gl_MultiTexCoord0.xy; gl_Position = ftransform(); }\n";
const char *const Fragment = "#version 120\nvarying vec2 uv;\n"
                             "void main() { gl_FragColor = vec4(uv, 0.0, 1.0); }\n";

// The index of the first line that contains text, -1 when none does.
int lineWith(const QStringList &lines, const QString &text)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(text))
            return i;
    }
    return -1;
}

TEST_F(ShaderPoolTest, AnUnknownNameGivesNullAndDoesNotBlockALaterRegistration)
{
    const QString vertex = write("late-vert.glsl", Vertex);
    const QString fragment = write("late-frag.glsl", Fragment);
    EXPECT_EQ(ShaderPool::shader(vertex), nullptr);
    // Asked twice, because a lookup that stored an empty entry on the first miss might answer
    // differently now or block the registration that follows.
    EXPECT_EQ(ShaderPool::shader(vertex), nullptr);

    ShaderPool::registerShaderFromFile(vertex, fragment);
    QOpenGLShaderProgram *program = ShaderPool::shader(vertex);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->isLinked());
    // Stored under the vertex file's name only.
    EXPECT_EQ(ShaderPool::shader(fragment), nullptr);
}

// Each case breaks one step: finding a file, compiling one of the stages, or linking. Whatever
// step fails, the messages must come in order and the name must stay unknown.
TEST_F(ShaderPoolTest, FailuresAreLoggedStepByStepAndStoreNothing)
{
    struct Case {
        const char *what;
        const char *vertex;   // null: the file is missing
        const char *fragment; // null: the file is missing
        // Expected lines, in this order.
        QStringList lines;
    };
    const Case cases[] = {
        {"missing fragment file", Vertex, nullptr,
         {"ShaderPool::registerShaderFromFile: %f not found",
          "ShaderPool::registerShaderFromFile: addShaderFromSourceFile failed ", "ShaderPool::registerShaderFromFile: "}},
        {"missing vertex file", nullptr, Fragment,
         {"ShaderPool::registerShaderFromFile: %v not found",
          "ShaderPool::registerShaderFromFile: addShaderFromSourceFile failed: "}},
        {"vertex does not compile", "#version 120\nvoid main() { gl_Position = nothing; }\n", Fragment,
         {"ShaderPool::registerShaderFromFile: addShaderFromSourceFile failed: ", "ShaderPool::registerShaderFromFile: "}},
        {"fragment does not compile", Vertex, "#version 120\nvoid main() { gl_FragColor = 1; }\n",
         {"ShaderPool::registerShaderFromFile: addShaderFromSourceFile failed ", "ShaderPool::registerShaderFromFile: "}},
        {"no main to link", Vertex, "#version 120\nvarying vec2 uv;\nvec4 colour() { return vec4(uv, 0.0, 1.0); }\n",
         {"ShaderPool::registerShaderFromFile: "}},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new stem for each case gives new paths, so no case finds the pool entry or the file of
        // another.
        const QString stem = QString("case%1").arg(index++);
        // For a null source the path is still formed but nothing is written to it, so the pool is
        // given a name with no file behind it.
        const QString vertex = c.vertex ? write(stem + "-vert.glsl", c.vertex) : dir.filePath(stem + "-vert.glsl");
        const QString fragment = c.fragment ? write(stem + "-frag.glsl", c.fragment) : dir.filePath(stem + "-frag.glsl");
        // Created after the files are written and renewed for each case, so it holds the messages
        // of this registration alone.
        MessageCapture messages;
        ShaderPool::registerShaderFromFile(vertex, fragment);
        const QStringList lines = messages.lines();
        int previous = -1;
        for (const QString &expected : c.lines) {
            // The search starts behind the last match, which is what enforces the order. The entry
            // is copied before replace(), which changes a string in place.
            const int at = lineWith(lines.mid(previous + 1), QString(expected).replace("%v", vertex).replace("%f", fragment));
            EXPECT_GE(at, 0) << "missing after line " << previous << ": " << qPrintable(expected) << "\n"
                             << qPrintable(lines.join("\n"));
            previous += at + 1;
        }
        // Only the missing file is reported as missing.
        EXPECT_EQ(lineWith(lines, vertex + " not found") >= 0, c.vertex == nullptr);
        EXPECT_EQ(lineWith(lines, fragment + " not found") >= 0, c.fragment == nullptr);
        // The fragment step's failure has no colon after "failed".
        EXPECT_EQ(lineWith(lines, "addShaderFromSourceFile failed: ") >= 0,
                  c.vertex == nullptr || QByteArray(c.vertex).contains("nothing"));
        // Holds for the link failure too, where both stages compiled before the program was given
        // up.
        EXPECT_EQ(ShaderPool::shader(vertex), nullptr);
    }
}

TEST_F(ShaderPoolTest, TheBrightnessPairRegisteredByItsWorkingDirectoryPathLinks)
{
    const QString previous = QDir::currentPath();
    // The pair is registered by relative path, so the working directory must be the one that
    // contains data.
    ASSERT_TRUE(QDir::setCurrent(FUSELING_DATA_DIR "/.."));
    MessageCapture messages;
    ShaderPool::registerShaderFromFile("data/shaders/brightness-vert.glsl", "data/shaders/brightness-frag.glsl");
    // Restored before the assertions, because a failing ASSERT leaves the function at once and
    // later tests would run in the wrong directory.
    QDir::setCurrent(previous);

    EXPECT_TRUE(messages.lines().filter("ShaderPool::").isEmpty()) << qPrintable(messages.lines().join("\n"));
    // Found by the path exactly as it was registered, although the working directory has changed
    // since.
    QOpenGLShaderProgram *program = ShaderPool::shader("data/shaders/brightness-vert.glsl");
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->isLinked());
    // The location is -1 for a uniform that is missing or was dropped as unused, so this shows
    // that the linked program really uses both.
    EXPECT_GE(program->uniformLocation("gamma"), 0);
    EXPECT_GE(program->uniformLocation("texture"), 0);
    // The search directories do not apply.
    ShaderPool::registerShaderFromFile("brightness-vert.glsl", "brightness-frag.glsl");
    // A bare file name is not looked for in the shader directory, so the registration fails and
    // the name stays unknown.
    EXPECT_EQ(ShaderPool::shader("brightness-vert.glsl"), nullptr);
}

} // namespace
