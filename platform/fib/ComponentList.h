#pragma once
// The lists in which the components keep the others that use them.
#include <algorithm>
#include <vector>

namespace fib {

template <typename T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <typename T>
void Remove(std::vector<T*>& list, T* item) noexcept {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Moves `self` from the lists of the component it used to that of `next`.
template <typename Owner, typename Item>
void Rebind(Owner*& current, Owner* next, Item* self, void (Owner::*detach)(Item*) noexcept,
            void (Owner::*attach)(Item*)) {
    if (current) (current->*detach)(self);
    current = next;
    if (current) (current->*attach)(self);
}

}  // namespace fib
