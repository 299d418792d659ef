#pragma once
#include <string>
#include <utility>
#include <vector>

namespace Engine {

// A component made from a model's component entry gets that entry's other attributes (file order),
// after its Awake and before its Start.
class ModelAttributeReceiver {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    virtual ~ModelAttributeReceiver() = default;
    virtual void SetModelAttributes(const Attributes& attributes) = 0;
};

}  // namespace Engine
