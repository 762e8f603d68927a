// MeshRebuilder: change detection and the three-slice strip.
#include "fx/effects/mesh_rebuilder.h"

#include <array>

#include "engine/core/world.h"

namespace quorvel {

void MeshRebuilder::Update() {
    // Exact comparison on purpose: any write counts as a change.
    if (texture == lastTexture_ && width == lastWidth_ && height == lastHeight_) return;
    Rebuild();
    lastTexture_ = texture;
    lastWidth_ = width;
    lastHeight_ = height;
}

void MeshRebuilder::Rebuild() {
    if (!meshFilter_) meshFilter_ = GetComponent<MeshFilter>();
    if (!meshRenderer_) meshRenderer_ = GetComponent<Renderer>();
    if (meshFilter_ && meshFilter_->sharedMesh()) {
        DestroyImmediate(Ref<Object>(meshFilter_->sharedMesh()));
        meshFilter_->SetSharedMesh({});
    }
    if (mesh_) DestroyImmediate(Ref<Object>(mesh_));
    mesh_.Reset();
    if (!texture) return;  // the object then shows no mesh

    if (meshRenderer_) {
        MaterialPropertyBlock block;
        block.SetTexture(Material::kMainTexture, texture);
        meshRenderer_->SetPropertyBlock(block);
    }
    mesh_ = Mesh::Create(name());
    ++rebuilds_;

    // 2 columns x 4 rows, vertex = column + 2 x row. A strip of no height has its rows at 0 whatever the
    // cap (the fractions would divide by zero).
    const float cap = height != 0.0f ? capSize / height : 0.0f;
    const std::array<float, 4> rows = {0.0f, cap, 1.0f - cap, 1.0f};
    std::array<Vector3, 8> vertices;
    std::array<Vector2, 8> uv;
    std::array<Vector3, 8> normals;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 2; ++i) {
            const std::size_t v = static_cast<std::size_t>(i + 2 * j);
            vertices[v] = Vector3(static_cast<float>(i) * width,
                                  -height * (1.0f - rows[static_cast<std::size_t>(j)]), 0.0f);
            uv[v] = Vector2(static_cast<float>(i), static_cast<float>(j) / 3.0f);
            normals[v] = Vector3(0.0f, 0.0f, -1.0f);
        }
    }
    std::array<int, 18> triangles{};
    for (int q = 0; q < 3; ++q) {
        const int b = 2 * q;
        const std::array<int, 6> quad = {b + 1, b, b + 3, b, b + 2, b + 3};
        for (int k = 0; k < 6; ++k)
            triangles[static_cast<std::size_t>(6 * q + k)] = quad[static_cast<std::size_t>(k)];
    }
    mesh_->MarkDynamic();
    mesh_->SetVertices(vertices);
    mesh_->SetUVs(uv);
    mesh_->SetTriangles(triangles);
    mesh_->SetNormals(normals);
    mesh_->RecalculateBounds();
    if (meshFilter_) meshFilter_->SetSharedMesh(mesh_);
}

}  // namespace quorvel
