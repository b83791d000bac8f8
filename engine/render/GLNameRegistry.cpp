#include "engine/render/GLNameRegistry.h"

#include "engine/render/GLDevice.h"

#include <QHash>
#include <QOpenGLFunctions>

#include <array>
#include <mutex>

namespace {

// Each live name with the context that made it.
using Live = QHash<GLuint, const QOpenGLContext *>;
using Names = std::array<Live, GLNameRegistry::KindCount>;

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
Live &namesIn(QOpenGLContext *context, GLNameRegistry::Kind kind)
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

// A shared name goes in the context that made it or in the one the device draws
// with: deleted in another, it went on being drawn with until the driver crashed.
void checkDeleter(GLNameRegistry::Kind kind, GLuint name, const QOpenGLContext *maker, QOpenGLContext *context)
{
    const auto *device = dynamic_cast<const GLDevice *>(RenderDevice::instance());
    if (maker == context || !device || device->drawingContext() == context)
        return;
    qFatal("GL %s %u deleted in context %p, which neither made it (context %p did) nor draws with the render device "
           "(context %p)",
        KindNames[kind], name, static_cast<void *>(context), static_cast<const void *>(maker),
        static_cast<void *>(device->drawingContext()));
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
    Live &live = namesIn(context, kind);
    for (GLsizei i = 0; i < count; ++i) {
        if (names[i] != 0)
            live.insert(names[i], context);
    }
}

void GLNameRegistry::deleted(Kind kind, GLsizei count, const GLuint *names)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    for (GLsizei i = 0; i < count; ++i) {
        if (names[i] == 0)
            continue;
        QOpenGLContext *context = contextFor(kind, names[i], "deleted");
        Live &live = namesIn(context, kind);
        const auto found = live.constFind(names[i]);
        if (found == live.cend())
            notAlive(kind, names[i], "deleted", context);
        checkDeleter(kind, names[i], found.value(), context);
        live.erase(found);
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
