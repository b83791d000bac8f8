#pragma once

#include <QOpenGLContext>

// The GL names alive in builds that check GL names (FUSELING_GL_NAME_CHECKS).
// Buffers, textures and shader objects are a group of sharing contexts' names;
// framebuffers and renderbuffers, which contexts do not share, one context's.
// A name deleted twice, bound after its deletion, never made here, a
// framebuffer or renderbuffer bound or deleted in a context that did not make
// it, or a shared name deleted in a context that neither made it nor draws with
// the render device stops the program at that call with the name and what was
// done with it; so does a delete or a bind made with no current context. The
// toolkit's own framebuffers may be bound.
class GLNameRegistry {
public:
    enum Kind { Buffer, Texture, ShaderObject, Framebuffer, Renderbuffer, KindCount };

    static void made(Kind kind, GLsizei count, const GLuint *names);
    static void deleted(Kind kind, GLsizei count, const GLuint *names);
    // Binding 0 is always allowed.
    static void bound(Kind kind, GLuint name);
    // Whether the name is alive where the current context sees it.
    static bool isAlive(Kind kind, GLuint name);
    // Puts checking entry points in place of the buffer, framebuffer,
    // renderbuffer and shader object calls GLExtensions has just fetched.
    static void watchEntryPoints();
};
