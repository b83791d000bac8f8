# Test builds check every GL name the program makes, deletes and binds
# (engine/render/GLNameRegistry.h). The GL library's own texture calls are
# reached through the linker, so every program linked here goes through them.
option(FUSELING_GL_NAME_CHECKS "Stop at a GL name misused: deleted twice, bound after its deletion or in a context that did not make it" ${FUSELING_SANITIZE})
if(FUSELING_GL_NAME_CHECKS)
    add_compile_definitions(FUSELING_GL_NAME_CHECKS)
    add_link_options(-Wl,--wrap=glGenTextures,--wrap=glDeleteTextures,--wrap=glBindTexture,--wrap=glDrawElements,--wrap=glDrawArrays)
endif()
