#pragma once
// TComponent: a named object with an owner. Owners here only name their
// components (errors begin with the full name); lifetimes are C++'s own.
#include <string>

class TComponent {
public:
    explicit TComponent(TComponent* owner = nullptr, std::string name = {})
        : owner_(owner), name_(std::move(name)) {}
    virtual ~TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const noexcept { return owner_; }
    const std::string& Name() const noexcept { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    void SetOwner(TComponent* owner) noexcept { owner_ = owner; }

    // The owners' names and its own joined by "."; owners without a name are
    // skipped: "Form1.AdDataBase", "Form1.updatedset.UpdateQuery".
    std::string FullName() const;

private:
    TComponent* owner_;
    std::string name_;
};
