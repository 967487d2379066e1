// One undo step for a run of layer property edits.
#pragma once

#include <QString>

namespace ie {
class Document;
}

namespace vst::project {

/// Called before a layer property control changes the document: records a whole-state undo
/// step named `caption` (the translated "Edit Layer Properties") and marks the document
/// modified, unless the newest undo step already has that name, so edits in a row undo
/// together. Whole-state, so a run spanning several layers still undoes completely. Returns
/// true when a step was recorded.
bool AddPropsEditedRecordToHistory(ie::Document& doc, const QString& caption);

} // namespace vst::project
