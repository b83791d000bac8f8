#include "engine/render/GLNameRegistry.h"

#include <QHash>
#include <QOpenGLFunctions>
#include <QSet>

#include <array>
#include <mutex>

namespace {

using Names = std::array<QSet<GLuint>, GLNameRegistry::KindCount>;

struct Owner {
    Names names;
    // The group of a context that owns names; a group's own.
    const QObject *group = nullptr;
};

const char *const KindNames[GLNameRegistry::KindCount] = {
    "buffer", "texture", "shader object", "framebuffer", "renderbuffer"};

std::mutex &registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// By the share group or the context that owns them.
QHash<const QObject *, Owner> &owners()
{
    static QHash<const QObject *, Owner> live;
    return live;
}

bool perContext(GLNameRegistry::Kind kind)
{
    return kind == GLNameRegistry::Framebuffer || kind == GLNameRegistry::Renderbuffer;
}

// The current context; a call that needs one and has none stops here.
QOpenGLContext *contextFor(GLNameRegistry::Kind kind, GLuint name, const char *done)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        qFatal("GL %s %u %s with no current context", KindNames[kind], name, done);
    return context;
}

// The names of kind the context sees. Called with the registry's lock held.
QSet<GLuint> &namesIn(QOpenGLContext *context, GLNameRegistry::Kind kind)
{
    QObject *group = context->shareGroup();
    QObject *owner = perContext(kind) ? static_cast<QObject *>(context) : group;
    auto found = owners().find(owner);
    if (found == owners().end()) {
        // The names die with their owner, and a later one may get its address.
        QObject::connect(owner, &QObject::destroyed, [owner] {
            std::lock_guard<std::mutex> lock(registryMutex());
            owners().remove(owner);
        });
        found = owners().insert(owner, Owner{Names(), group});
    }
    return found.value().names[kind];
}

// Another context of the current one's group that made the name.
const QObject *otherMaker(GLNameRegistry::Kind kind, GLuint name, QOpenGLContext *context)
{
    for (auto it = owners().cbegin(); it != owners().cend(); ++it) {
        if (it.key() != context && it.value().group == context->shareGroup() && it.value().names[kind].contains(name))
            return it.key();
    }
    return nullptr;
}

[[noreturn]] void notAlive(GLNameRegistry::Kind kind, GLuint name, const char *done, QOpenGLContext *context)
{
    if (perContext(kind)) {
        if (const QObject *maker = otherMaker(kind, name, context))
            qFatal("GL %s %u %s in context %p, but context %p made it: %ss are not shared between contexts",
                KindNames[kind], name, done, static_cast<void *>(context), static_cast<const void *>(maker),
                KindNames[kind]);
    }
    qFatal("GL %s %u %s, but it is not alive: deleted before, or never made here", KindNames[kind], name, done);
}

// The toolkit makes the framebuffer a widget is drawn into, out of the checks' sight.
bool toolkitsOwn(GLNameRegistry::Kind kind, GLuint name, QOpenGLContext *context)
{
    QOpenGLFunctions *gl = context->functions();
    if (kind == GLNameRegistry::Framebuffer)
        return gl->glIsFramebuffer(name);
    return kind == GLNameRegistry::Renderbuffer && gl->glIsRenderbuffer(name);
}

} // namespace

void GLNameRegistry::made(Kind kind, GLsizei count, const GLuint *names)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return;
    QSet<GLuint> &live = namesIn(context, kind);
    for (GLsizei i = 0; i < count; ++i) {
        if (names[i] != 0)
            live.insert(names[i]);
    }
}

void GLNameRegistry::deleted(Kind kind, GLsizei count, const GLuint *names)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    for (GLsizei i = 0; i < count; ++i) {
        if (names[i] == 0)
            continue;
        QOpenGLContext *context = contextFor(kind, names[i], "deleted");
        if (!namesIn(context, kind).remove(names[i]))
            notAlive(kind, names[i], "deleted", context);
    }
}

void GLNameRegistry::bound(Kind kind, GLuint name)
{
    if (name == 0)
        return;
    std::lock_guard<std::mutex> lock(registryMutex());
    QOpenGLContext *context = contextFor(kind, name, "bound");
    if (namesIn(context, kind).contains(name))
        return;
    if (toolkitsOwn(kind, name, context) && !otherMaker(kind, name, context))
        return;
    notAlive(kind, name, "bound", context);
}

bool GLNameRegistry::isAlive(Kind kind, GLuint name)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context && namesIn(context, kind).contains(name);
}
