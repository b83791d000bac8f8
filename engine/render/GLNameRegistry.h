#pragma once

#include <QOpenGLContext>

// The GL names of buffers, textures and shader objects alive in each group of
// sharing contexts, in builds that check GL names (FUSELING_GL_NAME_CHECKS):
// a name deleted twice, or bound after its deletion, or one this program never
// made, stops the program at that call with the name and what was done with it.
// Names are per group, so a call with no current context is not looked at.
class GLNameRegistry {
public:
    enum Kind { Buffer, Texture, ShaderObject, KindCount };

    static void made(Kind kind, GLsizei count, const GLuint *names);
    static void deleted(Kind kind, GLsizei count, const GLuint *names);
    // Binding 0 is always allowed.
    static void bound(Kind kind, GLuint name);
    // Whether the name is alive in the current context's group.
    static bool isAlive(Kind kind, GLuint name);
    // Puts checking entry points in place of the buffer and shader object calls
    // GLExtensions has just fetched (checking builds only).
    static void watchEntryPoints();
};
