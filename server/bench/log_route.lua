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

local threads = {}
local boundary = "topoutloadbench"

local function form(fields)
  local parts = {}
  for _, field in ipairs(fields) do
    parts[#parts + 1] = "--" .. boundary .. "\r\nContent-Disposition: form-data; name=\"" .. field[1] ..
      "\"\r\n\r\n" .. field[2] .. "\r\n"
  end
  parts[#parts + 1] = "--" .. boundary .. "--\r\n"
  return table.concat(parts)
end

function setup(thread)
  threads[#threads + 1] = thread
end

function init(args)
  local f = {}
  for line in io.lines(args[1]) do
    local name, value = line:match("^(%S+)%s+(.-)%s*$")
    if name then f[name] = value end
  end
  local headers = { ["Content-Type"] = "multipart/form-data; boundary=" .. boundary }
  local function log(status)
    return wrk.format("POST", "/app/index.php/AdminApi/log_route", headers, form({
      { "token", f.token }, { "user_id", f.user_id }, { "event_id", f.event_id },
      { "participant_id", f.participant_id }, { "route_id", f.route_id }, { "status", status } }))
  end
  requests = { log("flashed"), log("completed") }
  turn = 0
  failed = 0
end

function request()
  turn = turn % #requests + 1
  return requests[turn]
end

function response(status, headers, body)
  if status ~= 200 or not body:find('"success":"true"', 1, true) then
    failed = failed + 1
  end
end

function done(summary, latency, requests)
  local failedReplies = 0
  for _, thread in ipairs(threads) do
    failedReplies = failedReplies + thread:get("failed")
  end
  local e = summary.errors
  local errors = e.connect + e.read + e.write + e.timeout + failedReplies
  io.write(string.format("load: requests %d seconds %.3f p50_ms %.3f p99_ms %.3f errors %d\n",
    summary.requests, summary.duration / 1e6, latency:percentile(50) / 1000, latency:percentile(99) / 1000, errors))
end
