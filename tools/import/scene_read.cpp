// Assimp scene to HeadMesh: every node's meshes in world space, polygons
// triangulated, points welded by exact position so that a seam in texture
// coordinates or normals never splits a point. Only the file named is read,
// and every position is checked before it is welded.
#include "tools/import/scene_read.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>

#include "tools/import/mesh_check.h"
#include "tools/import/obj_vertices.h"
#include "tools/import/point_weld.h"

namespace {

class SceneWalker {
public:
    SceneWalker(const aiScene& scene, const std::string& path, HeadMesh& mesh, PointWeld& weld)
        : scene_(scene), path_(path), mesh_(mesh), weld_(weld) {
        unsigned first = 0;
        for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
            first_vertex_.push_back(first);
            first += scene.mMeshes[m]->mNumVertices;
        }
        mesh_.point_of_source_vertex.assign(first, -1);
    }

    bool Walk(const aiNode& node, const aiMatrix4x4& parent, std::string& error) {
        const aiMatrix4x4 world = parent * node.mTransformation;
        for (unsigned i = 0; i < node.mNumMeshes; ++i) {
            if (!Mesh_Add(node.mMeshes[i], world, error)) {
                return false;
            }
        }
        for (unsigned i = 0; i < node.mNumChildren; ++i) {
            if (!Walk(*node.mChildren[i], world, error)) {
                return false;
            }
        }
        return true;
    }

private:
    bool Mesh_Add(unsigned index, const aiMatrix4x4& world, std::string& error) {
        const aiMesh& source = *scene_.mMeshes[index];
        int image = -1;
        if (source.mMaterialIndex < scene_.mNumMaterials &&
            !Image_Of_Material(*scene_.mMaterials[source.mMaterialIndex], image, error)) {
            return false;
        }
        std::vector<int> point_of_vertex(source.mNumVertices);
        constexpr unsigned kAhead = 16;  // lookups in flight, hiding the table's cache misses
        for (unsigned v = 0; v < source.mNumVertices; ++v) {
            if (v + kAhead < source.mNumVertices) {
                const aiVector3D q = world * source.mVertices[v + kAhead];
                weld_.Prefetch({q.x, q.y, q.z});
            }
            const aiVector3D p = world * source.mVertices[v];
            const Vec3 position{p.x, p.y, p.z};
            if (const std::string fault = Coordinate_Fault(position); !fault.empty()) {
                error = path_ + ": vertex " + std::to_string(first_vertex_[index] + v) + " at " +
                        Position_Text(position) + " " + fault;
                return false;
            }
            bool added = false;
            const int point = weld_.Add({p.x, p.y, p.z}, added);
            if (added) {
                mesh_.points.push_back(position);
            }
            point_of_vertex[v] = point;
            int& recorded = mesh_.point_of_source_vertex[first_vertex_[index] + v];
            if (recorded < 0) {
                recorded = point;
            }
        }
        mesh_.triangles.reserve(mesh_.triangles.size() + source.mNumFaces);
        const aiVector3D* uv = source.mTextureCoords[0];
        bool any = false;
        for (unsigned f = 0; f < source.mNumFaces; ++f) {
            const aiFace& face = source.mFaces[f];
            if (face.mNumIndices != 3) {
                continue;  // points and lines left over after triangulation
            }
            HeadTriangle triangle;
            // Without texture coordinates an image cannot be laid on: painted instead.
            triangle.image = uv != nullptr ? image : -1;
            triangle.group = group_;
            for (int c = 0; c < 3; ++c) {
                const unsigned v = face.mIndices[c];
                triangle.corners[c] = point_of_vertex[v];
                if (uv != nullptr) {
                    triangle.uv[2 * c] = uv[v].x;
                    triangle.uv[2 * c + 1] = uv[v].y;
                }
            }
            mesh_.triangles.push_back(triangle);
            any = true;
        }
        if (any) {
            ++group_;
        }
        return true;
    }

    // The material's diffuse (or glTF base colour) image, added once per path.
    bool Image_Of_Material(const aiMaterial& material, int& image, std::string& error) {
        aiString name;
        if (material.GetTexture(aiTextureType_DIFFUSE, 0, &name) != AI_SUCCESS &&
            material.GetTexture(aiTextureType_BASE_COLOR, 0, &name) != AI_SUCCESS) {
            image = -1;
            return true;
        }
        const std::string key = name.C_Str();
        if (const auto found = image_of_path_.find(key); found != image_of_path_.end()) {
            image = found->second;
            return true;
        }
        HeadImage added;
        const std::filesystem::path model(path_);
        if (const aiTexture* embedded = scene_.GetEmbeddedTexture(name.C_Str())) {
            if (embedded->mHeight != 0) {
                error = path_ + ": embedded image " + key +
                        " is stored as raw texels; only encoded images (PNG, JPEG) are read";
                return false;
            }
            const auto* bytes = reinterpret_cast<const uint8_t*>(embedded->pcData);
            added.bytes.assign(bytes, bytes + embedded->mWidth);
            added.source = path_ + " (embedded image " + key + ")";
            const std::string own = embedded->mFilename.C_Str();
            added.name_hint = own.empty() ? model.stem().string() : std::filesystem::path(own).stem().string();
        } else {
            std::filesystem::path file(key);
            if (file.is_relative()) {
                file = model.parent_path() / file;
            }
            added.source = file.lexically_normal().string();
            added.name_hint = file.stem().string();
        }
        image = static_cast<int>(mesh_.images.size());
        mesh_.images.push_back(std::move(added));
        image_of_path_.emplace(key, image);
        return true;
    }

    const aiScene& scene_;
    const std::string& path_;
    HeadMesh& mesh_;
    PointWeld& weld_;
    std::vector<unsigned> first_vertex_;
    std::map<std::string, int> image_of_path_;
    int group_ = 0;
};

// Assimp hands OBJ vertices out once per face corner, so an OBJ's vertex
// numbers are taken from its own "v" lines: each names the point at its
// position (the nearest, where Assimp's number parsing rounds differently).
void Obj_Vertices_Number(const std::vector<ObjVertex>& vertices, PointWeld& weld,
                         HeadMesh& mesh) {
    mesh.point_of_source_vertex.clear();
    mesh.point_of_source_vertex.reserve(vertices.size());
    for (const ObjVertex& v : vertices) {
        const Vec3& p = v.position;
        int point = weld.Find(
            {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
        if (point < 0) {
            point = weld.Find_Near(p, mesh.points);  // -1: a "v" line no face uses
        }
        mesh.point_of_source_vertex.push_back(point);
    }
}

// The OBJ's own vertices, each checked, so that a bad one is named by its
// line before Assimp reads (and perhaps welds) it.
bool Obj_Vertices_Check(const std::string& path, std::vector<ObjVertex>& vertices,
                        std::string& error) {
    if (!Obj_Vertices_Read(path, vertices, error)) {
        return false;
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (const std::string fault = Coordinate_Fault(vertices[i].position); !fault.empty()) {
            error = path + ":" + std::to_string(vertices[i].line) + ": vertex " + std::to_string(i) +
                    " at " + Position_Text(vertices[i].position) + " " + fault;
            return false;
        }
    }
    return true;
}

bool Is_Obj(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".obj";
}

}  // namespace

bool Scene_Read(const std::string& path, HeadMesh& mesh, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": cannot open the file";
        return false;
    }
    const bool obj = Is_Obj(path);
    std::vector<ObjVertex> obj_vertices;
    std::string obj_error;
    bool obj_good = true;
    // The OBJ's own vertex lines are read on a second thread while Assimp
    // reads the file; a bad vertex is still named before anything else.
    std::jthread obj_reader;
    if (obj) {
        obj_reader = std::jthread(
            [&] { obj_good = Obj_Vertices_Check(path, obj_vertices, obj_error); });
    }
    Assimp::Importer importer;
    // A Quake player's head.md3 would otherwise pull in upper.md3 and
    // lower.md3 beside it, and an .md5mesh its .md5anim: read only this file.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_MD3_HANDLE_MULTIPART, false);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_MD5_NO_ANIM_AUTOLOAD, true);
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
    if (obj_reader.joinable()) {
        obj_reader.join();
    }
    if (!obj_good) {
        error = obj_error;
        return false;
    }
    if (scene == nullptr || scene->mRootNode == nullptr) {
        error = path + ": not a model file Assimp can read (" + importer.GetErrorString() + ")";
        return false;
    }
    mesh = HeadMesh{};
    PointWeld weld(obj ? obj_vertices.size() : 0);
    SceneWalker walker(*scene, path, mesh, weld);
    if (!walker.Walk(*scene->mRootNode, aiMatrix4x4(), error)) {
        return false;
    }
    if (mesh.triangles.empty()) {
        error = path + ": the file holds no triangles";
        return false;
    }
    const size_t triangles = mesh.triangles.size();
    if (const size_t dropped = Zero_Area_Drop(mesh); dropped == triangles) {
        error = path + ": all " + std::to_string(triangles) + " triangles have zero area";
        return false;
    } else if (dropped > 0) {
        std::fprintf(stderr, "%s: dropped %zu of %zu triangles for having zero area\n",
                     path.c_str(), dropped, triangles);
    }
    if (obj) {
        Obj_Vertices_Number(obj_vertices, weld, mesh);
    }
    return true;
}
