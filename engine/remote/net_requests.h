// The register's requests to other terminals, installed at start-up in the
// hooks of the layers that ask: printing, slips, drawers and kitchen video
// of the devices, guest checks on the check master and the new master of a
// track, delivery accounts and PLU changes for the other terminals of the
// polling range. The requests themselves are net/irc_requests.h.
#pragma once

void InstallNetRequests();
