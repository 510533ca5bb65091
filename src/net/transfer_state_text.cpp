/*
 * Gives the status line shown for each transfer state of a fetch. textBeforeBlank() picks a
 * sentence for the state, naming the host where the state has one. transferStateText() then
 * appends a single blank to it.
 */
#include "net/transfer_state_text.h"

#include "net/transfer.h"

namespace bm {

namespace {

std::string textBeforeBlank(int state, const std::string& host) {
    // ResponseReceived, Disconnected and Complete ignore the host, and an unknown state gives an
    // empty text.
    switch (state) {
        case Transfer::LookingUp:
            return "Looking up host: " + host;
        case Transfer::HostFound:
            return "Host " + host + " located.";
        case Transfer::Connecting:
            return "Connecting to " + host + ".";
        case Transfer::Connected:
            return "Host " + host + " contacted.";
        case Transfer::Sending:
            return "Host " + host + " contacted. Sending request.";
        case Transfer::RequestSent:
            return "Host " + host + " contacted. Request sent successfully.";
        case Transfer::Receiving:
            return "Receiving response from " + host + ".";
        case Transfer::ResponseReceived:
            return "Response received successfully.";
        case Transfer::Disconnecting:
            return "Disconnecting from " + host + ".";
        case Transfer::Disconnected:
            return "Disconnected.";
        case Transfer::Error:
            return "An error occured while talking to " + host + ".  Try connecting again.";
        case Transfer::Complete:
            return "Done.";
        default:
            return {};
    }
}

}  // namespace

std::string transferStateText(int state, const std::string& host) {
    // For example, Connecting with "example.org:8080" gives "Connecting to example.org:8080. ",
    // and state 0 gives " " alone.
    return textBeforeBlank(state, host) + " ";
}

}  // namespace bm
