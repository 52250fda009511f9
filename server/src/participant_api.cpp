#include "participant_api.h"

// Placeholder until the participant API's handlers land.

namespace topout::server {

ParticipantApi::ParticipantApi(Api& api) : api_(api) {}

WebReply ParticipantApi::handle(const WebRequest&) {
    WebReply reply;
    reply.status = 404;
    reply.body = R"({"msg":"Not found"})";
    return reply;
}

} // namespace topout::server
