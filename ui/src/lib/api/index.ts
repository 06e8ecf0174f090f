// The command layer: the only road from the pages to the native core.
import * as appCommands from './appCommands';
import * as shopCommands from './shopCommands';
import * as shellServices from './shellServices';

export { appCommands, shellServices, shopCommands };
export {
  DATA_CHANGED_EVENT,
  announceDataChanged,
  holdDataChanged,
  emitShellEvent,
  errorText,
  invokeCommand,
  invokeMutation,
  isDesktopShell,
  listenShellEvent,
} from './invoke';
export { clearTarvoDataCache, loadTarvoData } from './tarvoData';
