// CANCEL (16): closes the running transaction as a cancelled sale. Its
// checks go back to their masters, the sale is posted as cancelled, numbered
// and journalled (with a receipt where the key prints one), and the
// register is ready again.
#pragma once

struct remote_global;
struct key_event;

// Handler of 16. 0 or a negative error; once the cancelled transaction is
// posted the key always answers 0 and the sale ends closed.
int RegFuncCancel(remote_global* ctx, key_event* key);
