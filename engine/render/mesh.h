// Mesh: triangles over vertices with texture coordinates and normals, in the local space of the object
// that draws it; MeshFilter: the component that holds the mesh an object shows.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/component.h"
#include "engine/render/bounds.h"

namespace quorvel {

class Mesh : public Object {
  public:
    static Strong<Mesh> Create(std::string name = "Mesh");

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Vertices first: texture coordinates and normals must then match their count, and every triangle
    // index must name a vertex. A list that does not fit is refused with an error and changes nothing.
    void SetVertices(std::span<const Vector3> vertices);
    bool SetUVs(std::span<const Vector2> uv);
    bool SetNormals(std::span<const Vector3> normals);
    // Three indices per triangle.
    bool SetTriangles(std::span<const int> triangles);
    void Clear();

    // The box around the vertices as of the last recalculation (local space).
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Rebuilt often: a hint for the drawing side.
    bool isDynamic() const { return dynamic_; }
    void MarkDynamic() { dynamic_ = true; }
    // Bumped by every change: the drawing side rebuilds its copy when it differs.
    unsigned version() const { return version_; }

  protected:
    Mesh() = default;

  private:
    std::vector<Vector3> vertices_;
    std::vector<Vector2> uv_;
    std::vector<Vector3> normals_;
    std::vector<int> triangles_;
    Bounds bounds_;
    bool dynamic_ = false;
    unsigned version_ = 0;
};

class MeshFilter : public Component {
  public:
    // The filter keeps the mesh it shows.
    const Strong<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(Strong<Mesh> mesh) { mesh_ = std::move(mesh); }

  private:
    Strong<Mesh> mesh_;
};

}  // namespace quorvel
