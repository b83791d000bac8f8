#include "engine/render/GLNameRegistry.h"

#include <QHash>
#include <QSet>

#include <array>
#include <mutex>

namespace {

using Names = std::array<QSet<GLuint>, GLNameRegistry::KindCount>;

const char *const KindNames[GLNameRegistry::KindCount] = {"buffer", "texture", "shader object"};

std::mutex &registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<const QOpenGLContextGroup *, Names> &groups()
{
    static QHash<const QOpenGLContextGroup *, Names> live;
    return live;
}

// The names of the current context's group; null without a current context.
// Called with the registry's lock held.
Names *currentNames()
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return nullptr;
    QOpenGLContextGroup *group = context->shareGroup();
    auto found = groups().find(group);
    if (found == groups().end()) {
        // A group's names die with it, and a later group may get its address.
        QObject::connect(group, &QObject::destroyed, [group] {
            std::lock_guard<std::mutex> lock(registryMutex());
            groups().remove(group);
        });
        found = groups().insert(group, Names());
    }
    return &found.value();
}

} // namespace

void GLNameRegistry::made(Kind kind, GLsizei count, const GLuint *names)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    Names *live = currentNames();
    if (!live)
        return;
    for (GLsizei i = 0; i < count; ++i) {
        if (names[i] != 0)
            (*live)[kind].insert(names[i]);
    }
}

void GLNameRegistry::deleted(Kind kind, GLsizei count, const GLuint *names)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    Names *live = currentNames();
    if (!live)
        return;
    for (GLsizei i = 0; i < count; ++i) {
        if (names[i] != 0 && !(*live)[kind].remove(names[i]))
            qFatal(
                "GL %s %u deleted, but it is not alive: deleted before, or never made here", KindNames[kind], names[i]);
    }
}

void GLNameRegistry::bound(Kind kind, GLuint name)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    Names *live = currentNames();
    if (live && name != 0 && !(*live)[kind].contains(name))
        qFatal("GL %s %u bound, but it is not alive: deleted before, or never made here", KindNames[kind], name);
}

bool GLNameRegistry::isAlive(Kind kind, GLuint name)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    Names *live = currentNames();
    return live && (*live)[kind].contains(name);
}
