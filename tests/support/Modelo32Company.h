// Modelo 32's small hand-made company: the legal maps' company with assets of every case the map has (see
// Modelo32Company.cpp for what each is for).
#pragma once

#include "tests/support/LegalMapCompany.h"

namespace Modelo32Company {

// Replaces the company's assets and history rows with Modelo 32's.
void replaceAssets(LegalMapCompany& company);

} // namespace Modelo32Company
