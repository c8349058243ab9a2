/*
 * Holds the record of intercepted OpenGL calls and the wrappers that fill it. The test binary is
 * linked so that each __wrap_ function here receives the engine's call. Each wrapper appends the
 * call's name and its arguments, as doubles, to one static list, then forwards to the matching
 * __real_ function. Tests clear the list, run engine code, then read it back in order, either
 * filtered by name or as the plain sequence of names. The list is shared by the whole process and
 * is emptied only by Gl_Calls_Clear, which RecordedTest::SetUp calls.
 */
#include "tests/assets/gl_recorder.h"

#include "platform/gl.h"

// A function-local static is built on first use, so calls recorded before other globals are set up
// still land in it. Callers may append to it or clear it directly through the returned reference.
std::vector<GlCall>& Gl_Calls() {
    static std::vector<GlCall> calls;
    return calls;
}

void Gl_Calls_Clear() { Gl_Calls().clear(); }

// Returns copies, so recording that happens later does not change a list already taken.
std::vector<GlCall> Gl_Calls_Named(const std::string& name) {
    std::vector<GlCall> named;
    for (const GlCall& call : Gl_Calls()) {
        if (call.name == name) {
            named.push_back(call);
        }
    }
    return named;
}

std::vector<std::string> Gl_Call_Names() {
    std::vector<std::string> names;
    for (const GlCall& call : Gl_Calls()) {
        names.push_back(call.name);
    }
    return names;
}

namespace {

// Arguments arrive widened to double. Enums and texture names keep their integer values exactly,
// and floats keep their exact values.
void Record(const char* name, std::vector<double> args) {
    Gl_Calls().push_back({name, std::move(args)});
}

// Texture names handed out when no context makes real ones.
GLuint Next_Name() {
    // Starts at 100 and is never reset, so names keep rising across tests in one process. The
    // overlay test reads the name back from its slot rather than expecting a fixed number.
    static GLuint next = 100;
    return next++;
}

}  // namespace

extern "C" {
// With --wrap, the linker binds each __real_ name to the library function itself. extern "C" keeps
// the names unmangled so they match those symbols.
void __real_glBegin(GLenum mode);
void __real_glEnd();
void __real_glBindTexture(GLenum target, GLuint texture);
void __real_glTexCoord2f(GLfloat s, GLfloat t);
void __real_glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void __real_glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void __real_glNormal3f(GLfloat x, GLfloat y, GLfloat z);
void __real_glEnable(GLenum cap);
void __real_glDisable(GLenum cap);
void __real_glBlendFunc(GLenum source, GLenum destination);
void __real_glGenTextures(GLsizei n, GLuint* textures);
void __real_glDeleteTextures(GLsizei n, const GLuint* textures);
void __real_glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width,
                         GLsizei height, GLint border, GLenum format, GLenum type,
                         const void* pixels);
void __real_glTexParameteri(GLenum target, GLenum name, GLint value);
void __real_glMatrixMode(GLenum mode);
void __real_glLoadIdentity();
void __real_glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void __real_glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top,
                      GLdouble near_value, GLdouble far_value);

// Each wrapper records before forwarding, so the call is listed even when the library call has no
// effect.
void __wrap_glBegin(GLenum mode) {
    Record("glBegin", {double(mode)});
    __real_glBegin(mode);
}
void __wrap_glEnd() {
    Record("glEnd", {});
    __real_glEnd();
}
void __wrap_glBindTexture(GLenum target, GLuint texture) {
    Record("glBindTexture", {double(target), double(texture)});
    __real_glBindTexture(target, texture);
}
void __wrap_glTexCoord2f(GLfloat s, GLfloat t) {
    Record("glTexCoord2f", {s, t});
    __real_glTexCoord2f(s, t);
}
void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    Record("glVertex3f", {x, y, z});
    __real_glVertex3f(x, y, z);
}
void __wrap_glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    Record("glColor4f", {r, g, b, a});
    __real_glColor4f(r, g, b, a);
}
void __wrap_glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
    Record("glNormal3f", {x, y, z});
    __real_glNormal3f(x, y, z);
}
void __wrap_glEnable(GLenum cap) {
    Record("glEnable", {double(cap)});
    __real_glEnable(cap);
}
void __wrap_glDisable(GLenum cap) {
    Record("glDisable", {double(cap)});
    __real_glDisable(cap);
}
void __wrap_glBlendFunc(GLenum source, GLenum destination) {
    Record("glBlendFunc", {double(source), double(destination)});
    __real_glBlendFunc(source, destination);
}
void __wrap_glGenTextures(GLsizei n, GLuint* textures) {
    // The output is zeroed first because glGenTextures never hands out 0. A library call that
    // writes no names, as happens without a context, leaves zeros that can then be spotted and
    // replaced from Next_Name.
    for (GLsizei i = 0; i < n; ++i) {
        textures[i] = 0;
    }
    __real_glGenTextures(n, textures);
    std::vector<double> args;
    for (GLsizei i = 0; i < n; ++i) {
        if (textures[i] == 0) {
            textures[i] = Next_Name();
        }
        args.push_back(textures[i]);
    }
    // Recorded after the real call and the substitution, so the list holds the names the caller
    // actually received.
    Record("glGenTextures", args);
}
void __wrap_glDeleteTextures(GLsizei n, const GLuint* textures) {
    std::vector<double> args;
    // One argument per name, taken from the caller's array before it is forwarded.
    for (GLsizei i = 0; i < n; ++i) {
        args.push_back(textures[i]);
    }
    Record("glDeleteTextures", args);
    __real_glDeleteTextures(n, textures);
}
void __wrap_glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width,
                         GLsizei height, GLint border, GLenum format, GLenum type,
                         const void* pixels) {
    // The pixel pointer is kept only as 1 when given and 0 when null. This lets tests tell an
    // upload from a bare storage allocation without storing image data.
    Record("glTexImage2D", {double(target), double(level), double(internal_format),
                            double(width), double(height), double(border), double(format),
                            double(type), pixels != nullptr ? 1.0 : 0.0});
    __real_glTexImage2D(target, level, internal_format, width, height, border, format, type,
                        pixels);
}
void __wrap_glTexParameteri(GLenum target, GLenum name, GLint value) {
    Record("glTexParameteri", {double(target), double(name), double(value)});
    __real_glTexParameteri(target, name, value);
}
void __wrap_glMatrixMode(GLenum mode) {
    Record("glMatrixMode", {double(mode)});
    __real_glMatrixMode(mode);
}
void __wrap_glLoadIdentity() {
    Record("glLoadIdentity", {});
    __real_glLoadIdentity();
}
void __wrap_glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    Record("glTranslatef", {x, y, z});
    __real_glTranslatef(x, y, z);
}
void __wrap_glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top,
                      GLdouble near_value, GLdouble far_value) {
    Record("glFrustum", {left, right, bottom, top, near_value, far_value});
    __real_glFrustum(left, right, bottom, top, near_value, far_value);
}
}
