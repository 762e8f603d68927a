// Instance ids: every engine object gets the next one; prefabs and their copies never share one.
#include "engine/object/object.h"

#include <atomic>

namespace quorvel {

namespace {
std::atomic<int> g_nextInstanceId{1};
}

Object::Object() : instanceId_(g_nextInstanceId.fetch_add(1)) {}

}  // namespace quorvel
