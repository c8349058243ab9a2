// The browser's adapter in front of the engine's OpenGL calls. WebGL's legacy
// emulation only draws immediate mode when every vertex brings the same
// attributes, and it has no BGRA uploads; these stand-ins make both hold. The
// viewport is scaled to the drawing buffer, which follows the device's pixels.
#pragma once

#include <GL/gl.h>

void Web_Gl_Color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void Web_Gl_Tex_Coord2f(GLfloat s, GLfloat t);
void Web_Gl_Normal3f(GLfloat x, GLfloat y, GLfloat z);
void Web_Gl_Vertex3f(GLfloat x, GLfloat y, GLfloat z);
void Web_Gl_Tex_Image2D(GLenum target, GLint level, GLint internal_format, GLsizei width,
                        GLsizei height, GLint border, GLenum format, GLenum type,
                        const GLvoid* pixels);
void Web_Gl_Hint(GLenum target, GLenum mode);
void Web_Gl_Shade_Model(GLenum mode);
// The drawing buffer follows the device's pixels; the program sees its own client size.
void Web_Gl_Viewport(GLint x, GLint y, GLsizei width, GLsizei height);

#define glColor4f Web_Gl_Color4f
#define glTexCoord2f Web_Gl_Tex_Coord2f
#define glNormal3f Web_Gl_Normal3f
#define glVertex3f Web_Gl_Vertex3f
#define glTexImage2D Web_Gl_Tex_Image2D
#define glHint Web_Gl_Hint
#define glShadeModel Web_Gl_Shade_Model
#define glViewport Web_Gl_Viewport
