#pragma once

#include <any>
#include <initializer_list>
#include <span>
#include <string_view>
#include <typeindex>
#include <vector>

#include "balance/SheetFieldName.h"

namespace zrv {

// One public field of a record type as the sheet parser sees it: its name, its kind (the field's C++
// type) and where it lives in a record.
template <typename T>
struct SheetField {
    std::string_view Name;
    std::type_index Kind;
    // The field inside `record`; points to a value of type Kind.
    void* (*Address)(T& record);
    // Moves a value of type Kind out of `value` into the field at `field`; ignores a value of another type.
    void (*Assign)(void* field, std::any&& value);

    const void* ConstAddress(const T& record) const { return Address(const_cast<T&>(record)); }
};

// The fields of one record type, looked up by name ignoring letter case.
template <typename T>
class SheetFields {
  public:
    SheetFields(std::initializer_list<SheetField<T>> fields) : _fields(fields) {}

    const SheetField<T>* Find(std::string_view name) const {
        for (const SheetField<T>& field : _fields) {
            if (SheetFieldName::Equals(field.Name, name)) {
                return &field;
            }
        }
        return nullptr;
    }
    std::span<const SheetField<T>> All() const { return _fields; }

  private:
    std::vector<SheetField<T>> _fields;
};

namespace detail {
template <typename M>
struct MemberOf;
template <typename T, typename V>
struct MemberOf<V T::*> {
    using Record = T;
    using Value = V;
};
}  // namespace detail

// The descriptor of a data member: MakeSheetField<&GameBalance::TapRadius>("TapRadius").
template <auto Member>
SheetField<typename detail::MemberOf<decltype(Member)>::Record> MakeSheetField(std::string_view name) {
    using Record = typename detail::MemberOf<decltype(Member)>::Record;
    using Value = typename detail::MemberOf<decltype(Member)>::Value;
    return SheetField<Record>{
        name,
        std::type_index(typeid(Value)),
        [](Record& record) -> void* { return &(record.*Member); },
        [](void* field, std::any&& value) {
            if (Value* v = std::any_cast<Value>(&value)) {
                *static_cast<Value*>(field) = std::move(*v);
            }
        },
    };
}

}  // namespace zrv
