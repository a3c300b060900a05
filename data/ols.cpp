/*
 * Describes the on-line service accounts and defines OLS, one object that is both record buffer
 * and file. OLS hands kOlsDecl to its KeyedFile base during start-up, so the declaration must be
 * complete before then, which constinit ensures.
 */
#include "data/ols.h"

#include <cstddef>
#include <cstdint>

#include "platform/isam/field_decl.h"

using vx::isam::FieldDecl;
using vx::isam::FieldType;
using vx::isam::KeyDecl;
using vx::isam::textField;

// Two four-byte links, then 12 and 35 characters at four bytes each: 8 + 48 = 56 and 56 + 140 =
// 196.
static_assert(sizeof(OlsRecord) == 196);
static_assert(offsetof(OlsRecord, BUSOLSNUMBER) == 0);
static_assert(offsetof(OlsRecord, PEROLSNUMBER) == 4);
static_assert(offsetof(OlsRecord, SERVICENAME) == 8);
static_assert(offsetof(OlsRecord, USERID) == 56);

namespace {

using R = OlsRecord;

enum FieldIndex : uint16_t {
  kBusolsnumber, kPerolsnumber, kServicename, kUserid,
};

constexpr FieldDecl kFields[] = {
    {"OLS:BUSOLSNUMBER", FieldType::Long, offsetof(R, BUSOLSNUMBER), sizeof(R::BUSOLSNUMBER)},
    {"OLS:PEROLSNUMBER", FieldType::Long, offsetof(R, PEROLSNUMBER), sizeof(R::PEROLSNUMBER)},
    textField<decltype(R::SERVICENAME)>("OLS:SERVICENAME", offsetof(R, SERVICENAME)),
    textField<decltype(R::USERID)>("OLS:USERID", offsetof(R, USERID)),
};

constexpr uint16_t kBusolsnumberkeyParts[] = {kBusolsnumber};
constexpr uint16_t kPerolsnumberkeyParts[] = {kPerolsnumber};

// Places 1 and 2 here are the key numbers in OlsFile.
constexpr KeyDecl kKeys[] = {
    {"OLS:BUSOLSNUMBERKEY", false, kBusolsnumberkeyParts},
    {"OLS:PEROLSNUMBERKEY", false, kPerolsnumberkeyParts},
};

}  // namespace

constinit const vx::isam::FileDecl kOlsDecl{
    .name = "OLS",
    .prefix = "OLS",
    .recordLength = sizeof(OlsRecord),
    .fields = kFields,
    .keys = kKeys,
    .memoLength = 0,
    .memoName = {},
    .reclaim = true,
};

// OlsRecord is the first base of OlsFile, so the record exists when KeyedFile gets its address;
// nullptr goes with memoLength 0.
OlsFile::OlsFile() : KeyedFile(kOlsDecl, static_cast<OlsRecord*>(this), nullptr) {}

OlsFile OLS;
