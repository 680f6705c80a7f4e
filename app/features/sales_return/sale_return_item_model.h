#pragma once
// One returned line: the document line shared with sales.
#include "features/sales/document_line.h"

using SaleReturnItem = DocumentLine;
