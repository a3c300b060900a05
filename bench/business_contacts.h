// The contacts the report benches print: business contacts with two phones
// each, made the same way every run.
#pragma once

namespace vx::bench {

// Opens BUSINESS and PHONES in the current directory and adds the contacts.
void loadBusinessContacts(int contacts);

}  // namespace vx::bench
