#pragma once
#include "script/Object.h"

namespace Lib::Script::Exec::Operator {

// Holder of one pending answer. Its constants name the results of a step.
class ReturnValue {
public:
    static constexpr int None = 0;       // go on
    static constexpr int Return = 1;     // the function returns
    static constexpr int CallMethod = 2; // a call was made and its answer is awaited

    bool IsExist = false;

    void SetData(const Object& data) {
        _Data = data;
        IsExist = true;
    }
    // Moves the answer into `out` and empties the holder.
    void PullOut(Object& out) {
        out = _Data;
        IsExist = false;
    }
    Object PullOut() {
        IsExist = false;
        return _Data;
    }
    // Gives the answer to another holder (text buffers are kept) and empties this one.
    void MoveTo(ReturnValue& to) {
        to._Data = _Data;
        to.IsExist = true;
        IsExist = false;
    }
    const Object& Data() const { return _Data; }
    void DropText() {
        IsExist = false;
        _Data.DropText();
    }
    void Dispose() {
        IsExist = false;
        _Data.Reset();
    }

private:
    Object _Data;
};

}  // namespace Lib::Script::Exec::Operator
