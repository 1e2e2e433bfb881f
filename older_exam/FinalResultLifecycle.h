#pragma once

// The life of Globals::FinalResultBuffer among the windows of the older
// examination form: the loader of a stored older result fills it and marks it
// loaded, the final-result window's "&Ok" rewrites it (and it stays loaded),
// and the older examination form's unload empties the final result and the
// two doctor codes, keeping the two doctor names, and marks it no longer
// loaded. While it holds a loaded result the final-result window shows it in
// every menu mode.
namespace FinalResultLifecycle {

// Sets the seventeen texts of the final result and the doctor codes to the
// empty text; strExaminerName and strDeptHeadName keep their values.
void clearOnUnload();
void markLoaded(bool loaded = true);
bool isLoaded();

} // namespace FinalResultLifecycle
