#include "PropertyStore.h"
