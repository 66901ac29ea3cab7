/*
 * Plugs the network request functions into the hooks of other layers, with two adapters that fit a
 * hook's arguments to the request's.
 */
#include "engine/remote/net_requests.h"

#include "devices/remote_device.h"
#include "engine/checkfile/check_store.h"
#include "engine/checkfile/delivery_accounts.h"
#include "net/downloads.h"
#include "net/irc_requests.h"
#include "store/plu_net.h"
#include "store/record_files.h"

namespace {

int CheckOnMaster(remote_global*, int reg, int file, int code, int op, uint8_t* head) {
  // The hook gives the terminal before file and code, ChkInq takes it after them; the context goes
  // unused.
  return ChkInq(file, code, reg, op, head, LinesPerCheck());
}

// Sends one record per call, so rec must point to a whole delivery_rec.
int DeliveryToTerminal(int reg, int index, const uint8_t* rec) {
  return IrcPutFileRec(reg, F_DELIVERY, index, 1, sizeof(delivery_rec), rec, 0);
}

}  // namespace

void InstallNetRequests() {
  SetDeviceRequest(NiDeviceRequest);
  SetCheckRemote(CheckOnMaster);
  SetCheckMasterSend(SendChkMaster);
  SetDeliverySend(DeliveryToTerminal);
  SetPluSender(PluProSub);
}
