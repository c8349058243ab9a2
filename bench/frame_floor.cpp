// The floor for the toy's frame rate: a bare SDL2 + OpenGL 1.1 program that
// draws the toy's first picture in immediate mode, with nothing of the engine.
// Same window (640x480, double-buffered, 16-bit depth, centred), same GL state,
// camera, projection, textures and linear filtering, same triangles in the same
// file order (face, both eyes), the same calls per triangle (glNormal3f) and
// per corner (glColor4f, glTexCoord2f, glVertex3f), a bind only where the
// texture changes, and both captions as textured quads in the same overlay.
//
// Where it differs from the toy, on purpose:
// - no timer calibration, no log, no window object or texture table;
// - events are drained each frame, but no keys, mouse or timer are read;
// - corner colours are the constant white every vertex of the toy's models has;
// - the eyes are placed once with a rotation matrix, where the toy turns them
//   through its own vector code (the same positions to within float rounding);
// - only the one model format version the shipped files use (0.5) is read,
//   loose files only (no archives), with no checks beyond what it needs.
//
// With --retained it compiles the three models into one display list once and
// calls that each frame instead: the limit of this renderer for the picture.
//
// Usage: frame_floor [seconds] [--retained]   (run from the folder holding data/; default 5 s)
#include <GL/gl.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kNear = 10.0f;
constexpr float kFar = 125.0f;
constexpr float kPi = 3.14159265358979f;

struct Point {
    float x, y, z;
};

struct Face {
    Point normal;
    float uv[6];
    int texture;  // GL texture name
    int corners[3];
};

struct Mesh {
    std::vector<Point> points;
    std::vector<Face> faces;
};

struct Glyph {
    float left = 0, right = 0, bottom = 0, top = 0;
};

GLuint Texture_Decode(const char* path) {
    SDL_Surface* loaded = IMG_Load(path);
    if (loaded == nullptr) {
        return 0;
    }
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_BGRA32, 0);
    SDL_FreeSurface(loaded);
    if (image == nullptr) {
        return 0;
    }
    // GL rows run from the bottom.
    const size_t row = static_cast<size_t>(image->w) * 4;
    std::vector<unsigned char> pixels(row * static_cast<size_t>(image->h));
    for (int y = 0; y < image->h; ++y) {
        std::memcpy(&pixels[static_cast<size_t>(image->h - 1 - y) * row],
                    static_cast<const unsigned char*>(image->pixels) + y * image->pitch, row);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->w, image->h, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                 pixels.data());
    SDL_FreeSurface(image);
    return name;
}

// A path already loaded gives its texture again, as the toy's table does.
GLuint Texture_Load(const std::string& path) {
    static std::vector<std::pair<std::string, GLuint>> loaded;
    for (const auto& [known, name] : loaded) {
        if (known == path) {
            return name;
        }
    }
    const GLuint name = Texture_Decode(path.c_str());
    if (name != 0) {
        loaded.emplace_back(path, name);
    }
    return name;
}

std::string File_Text(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void Normals_Set(Mesh& mesh) {
    for (Face& f : mesh.faces) {
        const Point& a = mesh.points[f.corners[0]];
        const Point& b = mesh.points[f.corners[1]];
        const Point& c = mesh.points[f.corners[2]];
        const Point u{b.x - a.x, b.y - a.y, b.z - a.z};
        const Point v{c.x - a.x, c.y - a.y, c.z - a.z};
        Point n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (length > 0.0f) {
            n = {n.x / length, n.y / length, n.z / length};
        }
        f.normal = n;
    }
}

// A version 0.5 model file; its texture paths are loaded as they come.
bool Mesh_Load(const char* path, Mesh& mesh) {
    std::istringstream in(File_Text(path));
    float version = 0;
    int textures = 0, points = 0, faces = 0;
    if (!(in >> version >> textures >> points >> faces)) {
        return false;
    }
    std::vector<GLuint> names;
    for (int t = 0; t < textures; ++t) {
        std::string texture_path;
        in >> texture_path;
        names.push_back(Texture_Load(texture_path));
    }
    mesh.points.resize(static_cast<size_t>(points));
    for (Point& p : mesh.points) {
        int number = 0;
        in >> number >> p.x >> p.y >> p.z;
    }
    mesh.faces.resize(static_cast<size_t>(faces));
    for (Face& f : mesh.faces) {
        int number = 0, texture = 0, group = 0;
        in >> number >> texture >> group >> f.corners[0] >> f.corners[1] >> f.corners[2];
        for (float& c : f.uv) {
            in >> c;
        }
        f.texture = texture >= 0 && texture < textures ? static_cast<int>(names[texture]) : 0;
    }
    if (!in) {
        return false;
    }
    Normals_Set(mesh);
    return true;
}

// Moves the mesh by `shift`, then turns it about that point by `degrees`
// about y, from +x towards +z.
void Mesh_Place(Mesh& mesh, Point shift, float degrees) {
    const float angle = degrees * kPi / 180.0f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (Point& p : mesh.points) {
        const Point q = p;
        p = {shift.x + q.x * c - q.z * s, shift.y + q.y, shift.z + q.x * s + q.z * c};
    }
    Normals_Set(mesh);
}

void Perspective(float fovy, float aspect) {
    const float top = kNear * std::tan(fovy * kPi / 360.0f);
    glFrustum(-top * aspect, top * aspect, -top, top, kNear, kFar);
}

GLuint g_bound = 0;

void Mesh_Draw(const Mesh& mesh) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_TRIANGLES);
    for (const Face& f : mesh.faces) {
        if (static_cast<GLuint>(f.texture) != g_bound) {
            glEnd();
            g_bound = static_cast<GLuint>(f.texture);
            glBindTexture(GL_TEXTURE_2D, g_bound);
            glBegin(GL_TRIANGLES);
        }
        glNormal3f(f.normal.x, f.normal.y, f.normal.z);
        for (int k = 0; k < 3; ++k) {
            const Point& p = mesh.points[f.corners[k]];
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            glTexCoord2f(f.uv[2 * k], f.uv[2 * k + 1]);
            glVertex3f(p.x, p.y, p.z);
        }
    }
    glEnd();
    glDisable(GL_BLEND);
}

void Caption_Draw(const Glyph (&glyphs)[128], float x, float y, bool right_aligned,
                  const char* text) {
    constexpr float kSize = 2.0f;
    const float ratio = static_cast<float>(kHeight) / static_cast<float>(kWidth);
    const float gap = ratio * kSize * 0.12f;
    struct Quad {
        float s0, s1, t0, t1, w, h;
    };
    auto quad = [&](const Glyph& g) {
        Quad q{g.left / 256.0f, (g.right + 1.0f) / 256.0f, (255.0f - g.bottom) / 256.0f,
               (255.0f - g.top + 1.0f) / 256.0f, 0, 0};
        q.w = 10.0f * kSize * (q.s1 - q.s0) * ratio;
        q.h = 10.0f * kSize * (q.t1 - q.t0);
        return q;
    };
    const size_t length = std::strlen(text);
    float pen = x;
    if (right_aligned) {
        for (size_t i = 0; i < length; ++i) {
            pen -= quad(glyphs[static_cast<int>(text[i])]).w + gap;
        }
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    for (size_t i = 0; i < length; ++i) {
        const Quad q = quad(glyphs[static_cast<int>(text[i])]);
        const float low = y - q.h / 2.0f;
        const float high = y + q.h / 2.0f;
        glTexCoord2f(q.s0, q.t0);
        glVertex3f(pen, low, 0.0f);
        glTexCoord2f(q.s1, q.t0);
        glVertex3f(pen + q.w, low, 0.0f);
        glTexCoord2f(q.s1, q.t1);
        glVertex3f(pen + q.w, high, 0.0f);
        glTexCoord2f(q.s0, q.t1);
        glVertex3f(pen, high, 0.0f);
        pen += q.w + gap;
    }
    glEnd();
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const bool retained = argc > 2 && std::strcmp(argv[2], "--retained") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "frame_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_DisplayMode screen{};
    SDL_GetDesktopDisplayMode(0, &screen);
    SDL_Window* window =
        SDL_CreateWindow("Zerbavin floor", screen.w / 2 - kWidth / 2, screen.h / 2 - (kHeight + 30) / 2,
                         kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        std::fprintf(stderr, "frame_floor: %s\n", SDL_GetError());
        return 1;
    }

    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    Perspective(45.0f, static_cast<float>(kWidth) / static_cast<float>(kHeight));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    Glyph glyphs[128];
    {
        std::istringstream list(File_Text("data/textures/font_list.txt"));
        int c = 0, left = 0, right = 0, bottom = 0, top = 0;
        while (list >> c >> left >> right >> bottom >> top) {
            if (c >= 0 && c < 128) {
                glyphs[c] = {static_cast<float>(left), static_cast<float>(right),
                             static_cast<float>(bottom), static_cast<float>(top)};
            }
        }
    }
    const GLuint font = Texture_Load("data/textures/font.png");
    Mesh face, eye_left, eye_right;
    if (font == 0 || !Mesh_Load("data/models/face.dat", face) ||
        !Mesh_Load("data/models/eye.dat", eye_left) || !Mesh_Load("data/models/eye.dat", eye_right)) {
        std::fprintf(stderr, "frame_floor: cannot load data/ from the working folder\n");
        return 1;
    }
    g_bound = 0;  // loading left the last texture bound; the first draw binds again
    Mesh_Place(eye_left, {-2.6f, 2.5f, 6.0f}, 170.0f);
    Mesh_Place(eye_right, {2.6f, 2.5f, 6.0f}, 190.0f);
    GLuint models = 0;
    if (retained) {
        models = glGenLists(1);
        glNewList(models, GL_COMPILE);
        Mesh_Draw(face);
        Mesh_Draw(eye_left);
        Mesh_Draw(eye_right);
        glEndList();
    }
    SDL_ShowWindow(window);

    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000.0);
    bool quit = false;
    while (!quit && SDL_GetTicks64() < end) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            quit = quit || event.type == SDL_QUIT;
        }
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glTranslatef(0.0f, 0.0f, -50.0f);
        glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
        glRotatef(0.0f, 1.0f, 0.0f, 0.0f);
        if (retained) {
            glCallList(models);
            g_bound = 0;  // the list leaves its own last texture bound
        } else {
            Mesh_Draw(face);
            Mesh_Draw(eye_left);
            Mesh_Draw(eye_right);
        }

        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        if (g_bound != font) {
            g_bound = font;
            glBindTexture(GL_TEXTURE_2D, font);
        }
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        Perspective(45.0f, 1.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(-50.0f, -50.0f, -120.0f);
        Caption_Draw(glyphs, 2.0f, 3.0f, false, "Zerbavin");
        Caption_Draw(glyphs, 98.0f, 3.0f, true, "zerbavin.example.org");
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        Perspective(45.0f, static_cast<float>(kWidth) / static_cast<float>(kHeight));
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);

        SDL_GL_SwapWindow(window);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
