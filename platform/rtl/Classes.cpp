/*
 * Builds a component's full name by walking up its owners, prefixing each nonempty name.
 */
#include "platform/rtl/Classes.h"

std::string TComponent::FullName() const {
    std::string result = name_;
    for (const TComponent* o = owner_; o; o = o->owner_) {
        if (o->name_.empty()) continue;
        result = result.empty() ? o->name_ : o->name_ + "." + result;
    }
    return result;
}
