// The immediate-mode and texture stand-ins of the browser's GL adapter. This
// file alone sees the real functions, so it includes GL/gl.h and not the adapter.
#include <GL/gl.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/web/web_state.h"

#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif

namespace {

// The attributes current for the next vertex, as OpenGL keeps them.
struct VertexState {
    GLfloat colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLfloat tex_coord[2] = {0.0f, 0.0f};
    GLfloat normal[3] = {0.0f, 0.0f, 1.0f};
};

VertexState& Current() {
    static VertexState state;
    return state;
}

// The program's last viewport in its own client pixels, and the drawing buffer's
// pixels per client pixel.
struct ViewportState {
    GLint x = 0;
    GLint y = 0;
    GLsizei width = 0;
    GLsizei height = 0;
    double scale_x = 1.0;
    double scale_y = 1.0;
};

ViewportState& Viewport() {
    static ViewportState state;
    return state;
}

GLint Scaled(double value, double scale) {
    return static_cast<GLint>(std::lround(value * scale));
}

void Viewport_Apply() {
    const ViewportState& v = Viewport();
    glViewport(Scaled(v.x, v.scale_x), Scaled(v.y, v.scale_y), Scaled(v.width, v.scale_x),
               Scaled(v.height, v.scale_y));
}

}  // namespace

void Web_Gl_Color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    GLfloat* colour = Current().colour;
    colour[0] = red;
    colour[1] = green;
    colour[2] = blue;
    colour[3] = alpha;
}

void Web_Gl_Tex_Coord2f(GLfloat s, GLfloat t) {
    Current().tex_coord[0] = s;
    Current().tex_coord[1] = t;
}

void Web_Gl_Normal3f(GLfloat x, GLfloat y, GLfloat z) {
    GLfloat* normal = Current().normal;
    normal[0] = x;
    normal[1] = y;
    normal[2] = z;
}

void Web_Gl_Vertex3f(GLfloat x, GLfloat y, GLfloat z) {
    // Every vertex carries colour, texture coordinate and normal, in one order.
    const VertexState& state = Current();
    glColor4f(state.colour[0], state.colour[1], state.colour[2], state.colour[3]);
    glTexCoord2f(state.tex_coord[0], state.tex_coord[1]);
    glNormal3f(state.normal[0], state.normal[1], state.normal[2]);
    glVertex3f(x, y, z);
}

void Web_Gl_Tex_Image2D(GLenum target, GLint level, GLint internal_format, GLsizei width,
                        GLsizei height, GLint border, GLenum format, GLenum type,
                        const GLvoid* pixels) {
    if (format != GL_BGRA_EXT || type != GL_UNSIGNED_BYTE) {
        glTexImage2D(target, level, internal_format, width, height, border, format, type, pixels);
        return;
    }
    // WebGL takes RGBA only, with the internal format equal to the format.
    std::vector<GLubyte> rgba;
    if (pixels != nullptr && width > 0 && height > 0) {
        const auto* bgra = static_cast<const GLubyte*>(pixels);
        rgba.assign(bgra, bgra + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            const GLubyte blue = rgba[i];
            rgba[i] = rgba[i + 2];
            rgba[i + 2] = blue;
        }
    }
    glTexImage2D(target, level, GL_RGBA, width, height, border, GL_RGBA, type,
                 rgba.empty() ? nullptr : rgba.data());
    Web_Yield_If_Busy();
}

void Web_Gl_Hint(GLenum target, GLenum mode) {
    // WebGL always interpolates with perspective and rejects the old hint as invalid.
    if (target != GL_PERSPECTIVE_CORRECTION_HINT) {
        glHint(target, mode);
    }
}

void Web_Gl_Shade_Model(GLenum mode) {
    // The emulation shades smoothly only (and warns on every call); flat shading it cannot do.
    if (mode != GL_SMOOTH) {
        glShadeModel(mode);
    }
}

void Web_Gl_Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    ViewportState& v = Viewport();
    v.x = x;
    v.y = y;
    v.width = width;
    v.height = height;
    Viewport_Apply();
}

void Web_Gl_Scale(double x, double y) {
    ViewportState& v = Viewport();
    if (v.scale_x == x && v.scale_y == y) {
        return;
    }
    v.scale_x = x;
    v.scale_y = y;
    Viewport_Apply();
}
