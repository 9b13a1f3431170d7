/*
 * Defines the base bind, which callbacks without a bound object inherit, and which always throws.
 */
#include "foundation/ktl/function_callback.h"

#include "foundation/sjis_messages.h"

namespace tobikumoGameSDK3rd::KTL {

void function_callback::bind(void* /*object*/) { throw CRuntimeException(sjis::kBindOnNonMemberCallback); }

}  // namespace tobikumoGameSDK3rd::KTL
