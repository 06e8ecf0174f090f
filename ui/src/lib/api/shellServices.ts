// The desktop shell's own services for the pages: the program's version and the native open dialog.
import { invokeCommand } from './invoke';

export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  /** Choose a folder instead of a file. */
  directory?: boolean;
  filters?: FileFilter[];
  defaultPath?: string;
}

/** The running program's version, as the shell reports it ("1.0.0"). */
export const appVersion = () => invokeCommand<string>('shell:app_version');

/** Shows the native open dialog for one file or folder; answers its path, or null when it was closed. */
export const openDialog = (options: OpenDialogOptions) =>
  invokeCommand<string | null>('shell:open_dialog', { ...options, multiple: false });
