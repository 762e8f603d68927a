// Mesh lists and their checks.
#include "engine/render/mesh.h"

#include <memory>

#include "engine/log/debug.h"

namespace quorvel {

namespace {
// Fills a mesh's lists, checking each one against the vertices stored at that moment, and raises
// the version after each list it accepts. Bounds are not kept in step: they change only in
// RecalculateBounds and Clear. MeshMaker gives make_shared a way past the protected constructor.
struct MeshMaker : Mesh {};
}  // namespace

Strong<Mesh> Mesh::Create(std::string name) {
    auto mesh = std::make_shared<MeshMaker>();
    mesh->SetName(std::move(name));
    return Strong<Mesh>(std::move(mesh));
}

void Mesh::SetVertices(std::span<const Vector3> vertices) {
    vertices_.assign(vertices.begin(), vertices.end());
    ++version_;
}

bool Mesh::SetUVs(std::span<const Vector2> uv) {
    if (uv.size() != vertices_.size()) {
        Debug::LogError("Mesh '" + name() + "': " + std::to_string(uv.size()) + " texture coordinates for " +
                        std::to_string(vertices_.size()) + " vertices");
        return false;
    }
    uv_.assign(uv.begin(), uv.end());
    ++version_;
    return true;
}

bool Mesh::SetNormals(std::span<const Vector3> normals) {
    if (normals.size() != vertices_.size()) {
        Debug::LogError("Mesh '" + name() + "': " + std::to_string(normals.size()) + " normals for " +
                        std::to_string(vertices_.size()) + " vertices");
        return false;
    }
    normals_.assign(normals.begin(), normals.end());
    ++version_;
    return true;
}

bool Mesh::SetTriangles(std::span<const int> triangles) {
    const int n = static_cast<int>(vertices_.size());
    // Seven indices fail here and six pass. The whole list is checked before anything is assigned,
    // so a bad index leaves the old triangles in place. With no vertices n is 0 and only an empty
    // list fits.
    bool fits = triangles.size() % 3 == 0;
    for (int i : triangles)
        fits = fits && i >= 0 && i < n;
    if (!fits) {
        Debug::LogError("Mesh '" + name() + "': the triangle list does not fit its " + std::to_string(n) +
                        " vertices");
        return false;
    }
    triangles_.assign(triangles.begin(), triangles.end());
    ++version_;
    return true;
}

void Mesh::Clear() {
    vertices_.clear();
    uv_.clear();
    normals_.clear();
    triangles_.clear();
    bounds_ = Bounds();
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex keeps the origin out of the box: x values 5 and 8 give 5 to 8,
    // not 0 to 8. The empty case has to return earlier, since front() needs an element.
    Vector3 lo = vertices_.front(), hi = lo;
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

}  // namespace quorvel
