#include "cache/CacheDelivery.h"
