// The cloud copy of the saved record as the cloud-data services pass it around, and their results.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

struct CloudRecord {
    // The record's JSON text as UTF-8 bytes without a byte-order mark; none for a document that is
    // not in the cloud.
    std::optional<std::vector<std::uint8_t>> payload;
    std::string recordKey;   // the document name
    std::string typeLabelA;  // labels set by the uploader; only the payload is stored
    std::optional<std::string> typeLabelB;
    // Local time of the upload in date-time ticks (100 ns since 1 January of year 1).
    double timeStamp = 0.0;
};

struct CloudLoadResult {
    std::optional<CloudRecord> record;
    std::string message;

    // Also true for a record without a payload.
    bool HasRecord() const { return record.has_value(); }
};

struct CloudStatus {
    bool success = false;
    std::string message;
};

}  // namespace quorvel
