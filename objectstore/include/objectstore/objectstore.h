#pragma once
// Our object database: records of a fixed model kept as FlatBuffers tables in LMDB.
#include "objectstore/errors.h"
#include "objectstore/model.h"
#include "objectstore/record.h"
#include "objectstore/binding.h"
#include "objectstore/store.h"
#include "objectstore/links.h"
#include "objectstore/query.h"
#include "objectstore/box.h"
