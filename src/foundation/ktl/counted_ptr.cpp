/*
 * Defines the out-of-line thrower that make_holder calls when a destroyer is given for an unowned
 * object.
 */
#include "foundation/ktl/counted_ptr.h"

#include "foundation/sjis_messages.h"

namespace tobikumoGameSDK3rd::KTL::ktl_detail {

void throw_destroyer_without_ownership() { throw CSyntaxException(sjis::kDestroyerWithoutOwnership); }

}  // namespace tobikumoGameSDK3rd::KTL::ktl_detail
