-- wrk script of the write figure: each connection enters one card line
-- after another with log_route, one participant's ascent of a route whose
-- status alternates between flashed and completed (so that every call
-- changes the participant's total), each call a write transaction. A reply
-- counts as failed unless it is HTTP 200 with "success":"true". Prints the
-- same summary line as load_mix.lua.
--
--   wrk -s log_route.lua https://HOST:PORT -- FIELDS_FILE
--
-- FIELDS_FILE (written by topout-standings-bench) holds "name value" lines:
-- token, user_id, event_id, participant_id, route_id.

dofile((debug.getinfo(1, "S").source:match("^@(.*[/\\])") or "") .. "wrk_common.lua")

function init(args)
  local f = read_fields(args[1])
  local call = api_calls(f)
  local function log(status)
    return call("log_route", { { "event_id", f.event_id }, { "participant_id", f.participant_id },
      { "route_id", f.route_id }, { "status", status } })
  end
  requests = { log("flashed"), log("completed") }
  turn = 0
  count_failures(true)
end

function request()
  turn = turn % #requests + 1
  return requests[turn]
end
