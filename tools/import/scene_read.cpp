// Assimp scene to HeadMesh: every node's meshes in world space, polygons
// triangulated, points welded by exact position so that a seam in texture
// coordinates or normals never splits a point.
#include "tools/import/scene_read.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <system_error>

namespace {

class SceneWalker {
public:
    SceneWalker(const aiScene& scene, const std::string& path, HeadMesh& mesh)
        : scene_(scene), path_(path), mesh_(mesh) {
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
        for (unsigned v = 0; v < source.mNumVertices; ++v) {
            const aiVector3D p = world * source.mVertices[v];
            const auto [it, added] = point_of_position_.try_emplace(
                std::array<float, 3>{p.x, p.y, p.z}, static_cast<int>(mesh_.points.size()));
            if (added) {
                mesh_.points.push_back({p.x, p.y, p.z});
            }
            point_of_vertex[v] = it->second;
            int& recorded = mesh_.point_of_source_vertex[first_vertex_[index] + v];
            if (recorded < 0) {
                recorded = it->second;
            }
        }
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
    std::vector<unsigned> first_vertex_;
    std::map<std::array<float, 3>, int> point_of_position_;
    std::map<std::string, int> image_of_path_;
    int group_ = 0;
};

// Assimp hands OBJ vertices out once per face corner, so an OBJ's vertex
// numbers are taken from its own "v" lines: each names the point at its
// position (the nearest, should Assimp's number parsing round differently).
void Obj_Vertices_Number(const std::string& path, HeadMesh& mesh) {
    std::map<std::array<float, 3>, int> point_at;
    for (size_t i = 0; i < mesh.points.size(); ++i) {
        const Vec3& p = mesh.points[i];
        point_at.emplace(std::array<float, 3>{static_cast<float>(p.x), static_cast<float>(p.y),
                                              static_cast<float>(p.z)},
                         static_cast<int>(i));
    }
    std::ifstream file(path);
    std::string line;
    mesh.point_of_source_vertex.clear();
    while (std::getline(file, line)) {
        if (line.size() < 2 || line[0] != 'v' || !std::isspace(static_cast<unsigned char>(line[1]))) {
            continue;
        }
        std::istringstream fields(line.substr(2));
        fields.imbue(std::locale::classic());
        Vec3 p;
        fields >> p.x >> p.y >> p.z;
        const auto exact = point_at.find(
            {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
        if (exact != point_at.end()) {
            mesh.point_of_source_vertex.push_back(exact->second);
            continue;
        }
        int best = -1;
        double best_distance = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < mesh.points.size(); ++i) {
            const double d = Length(mesh.points[i] - p);
            if (d < best_distance) {
                best_distance = d;
                best = static_cast<int>(i);
            }
        }
        // Unused "v" lines name no point.
        const double tolerance = 1e-5 * std::max(1.0, Length(p));
        mesh.point_of_source_vertex.push_back(best_distance <= tolerance ? best : -1);
    }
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
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
    if (scene == nullptr || scene->mRootNode == nullptr) {
        error = path + ": not a model file Assimp can read (" + importer.GetErrorString() + ")";
        return false;
    }
    mesh = HeadMesh{};
    SceneWalker walker(*scene, path, mesh);
    if (!walker.Walk(*scene->mRootNode, aiMatrix4x4(), error)) {
        return false;
    }
    if (mesh.triangles.empty()) {
        error = path + ": the file holds no triangles";
        return false;
    }
    if (Is_Obj(path)) {
        Obj_Vertices_Number(path, mesh);
    }
    return true;
}
