#pragma once
// The caller protocol as the screens use it: the program's connection, one command in one
// transaction with its error shown, and a business object kept in its DbLink slot.
#include "app/datamodule.h"
#include "data/objects/dblink.h"

#include <functional>
#include <memory>

namespace pm {

// DM->adoc; an error when the program has no connection.
Db& Adoc();

// One command in one transaction on DM->adoc. An error rolls the whole command back and its
// text goes to the error box (an empty text, a refusal already told, shows nothing).
// True when committed.
bool RunScreenCommand(const std::function<void()>& body);

// A business object in its DbLink slot for the length of one command: DbLink->JC_GXINFO
// holds it while the command runs, and the slot is cleared again however the command ends.
// Without a DbLink the object is simply owned here.
template <class T>
class DbLinkSlot {
public:
    explicit DbLinkSlot(std::unique_ptr<Tbase> tdblink::*slot, Db& db = Adoc()) : slot_(slot)
    {
        auto obj = std::make_unique<T>(db);
        obj_ = obj.get();
        if (DbLink)
            DbLink->*slot_ = std::move(obj);
        else
            own_ = std::move(obj);
    }
    ~DbLinkSlot()
    {
        if (DbLink && (DbLink->*slot_).get() == obj_)
            (DbLink->*slot_).reset();
    }
    DbLinkSlot(const DbLinkSlot&) = delete;
    DbLinkSlot& operator=(const DbLinkSlot&) = delete;
    T* operator->() const { return obj_; }
    T& operator*() const { return *obj_; }

private:
    std::unique_ptr<Tbase> tdblink::*slot_;
    T* obj_;
    std::unique_ptr<Tbase> own_;
};

// Deletes the stored row of class T with this key in one command, the object kept in its
// DbLink slot meanwhile. True when deleted; a refusal or error has been shown.
template <class T, class Key>
bool DeleteStored(std::unique_ptr<Tbase> tdblink::*slot, const Key& key)
{
    return RunScreenCommand([&] {
        DbLinkSlot<T> obj(slot);
        obj->LoadById(key);
        obj->Delete();
    });
}

} // namespace pm
