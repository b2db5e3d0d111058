#pragma once

#include <map>

namespace Corvane::JuceCorvaneLib
{
/// The notes the mouse holds on an on-screen keyboard, by the key it pressed first (the parent
/// key): which note sounds for it after a glide, and where the pointer last retriggered it.
class MouseHeldNotes
{
public:
    struct Held
    {
        int mSounding = 0;
        int mLastX = -1;
        int mLastY = -1;
    };

    /// The note sounding for a parent key; -1 when it holds none.
    int SoundingNote(int parentKey) const
    {
        const auto it = mHeld.find(parentKey);
        return it == mHeld.end() ? -1 : it->second.mSounding;
    }
    /// The record of a parent key, made when it holds none yet.
    Held& At(int parentKey) { return mHeld[parentKey]; }
    Held* Find(int parentKey)
    {
        const auto it = mHeld.find(parentKey);
        return it == mHeld.end() ? nullptr : &it->second;
    }
    void Release(int parentKey) { mHeld.erase(parentKey); }
    void Clear() { mHeld.clear(); }

private:
    std::map<int, Held> mHeld;
};

} // namespace Corvane::JuceCorvaneLib
