// IPTC-IIM data as the image information dialog shows it: the common fields under the names
// photo editors use, and every stored item as it is.
#pragma once

#include "io/Metadata.h"

#include <string>
#include <vector>

namespace ie::io {

/// One IPTC field of the named list.
struct IptcField {
    const char* name;
    int record;
    int dataset;
    int maxBytes; ///< the standard's length limit
    bool repeatable; ///< several items, shown joined by "; "
};

/// The named fields, in the dialog's order.
const std::vector<IptcField>& iptcFields();

/// True for file extensions (".jpg") of formats that carry IPTC data when saved.
bool formatCarriesIptc(const std::string& extension);

/// The value of every named field as UTF-8 (repeated items joined by "; ").
std::vector<std::string> readIptcFields(const Metadata& meta);

/// One stored item.
struct IptcItem {
    int record;
    int dataset;
    std::string text; ///< UTF-8
};

/// Every stored item in file order; empty when there is no readable IPTC data.
std::vector<IptcItem> readIptcItems(const Metadata& meta);

/// A field the write refused, with the reason (English; callers translate).
struct IptcRefusal {
    int field;
    std::string reason;
};

/// Writes the named fields (one text per field of iptcFields()) into the IPTC data, as UTF-8 with
/// the character set marked; items outside the list are kept. A value over the field's length
/// limit or otherwise unfit keeps that field's old items and is returned with the reason.
std::vector<IptcRefusal> writeIptcFields(Metadata& meta, const std::vector<std::string>& values);

} // namespace ie::io
